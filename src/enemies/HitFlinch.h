#pragma once
// An enemy's short flinch when a hit hurts but does not kill: the upper body
// jerks back and the head snaps, then both settle into whatever the animation
// or the aim holds. Only the pose moves: the fighter's rules (its health, its
// draw, when it shoots) never read it. It notices a hit by the health dropping,
// so every kind of hit (an arrow, a skill on a boss stage) makes it flinch.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <optional>

namespace game {

class Character;
class Enemy;

class HitFlinch : public platform::Component {
public:
    // The bone that leans back (the spine, under the chest the aim bends) and the head.
    platform::Ref<platform::GameObject> body;
    platform::Ref<platform::GameObject> head;
    // Peak turn of each, Euler degrees in the bone's own axes: x negative leans back, z sways sideways
    // (seen from the front, where the player stands, the sway is what shows). The side alternates from one
    // hit to the next.
    platform::Vector3 bodyLean{-8, 0, 14};
    platform::Vector3 headLean{-22, 0, -16};
    // Seconds from the hit until the pose is its own again.
    float duration = 0.35f;

    void OnStart() override;
    // Takes the offset of the last frame off again, before the animation and the aim set this frame's pose.
    void OnUpdate() override;
    // The flinch on top of this frame's pose.
    void OnLateUpdate() override;

    bool flinching() const { return age_ < duration; }

private:
    platform::Ref<Character> character_;
    platform::Ref<Enemy> enemy_;  // the same fighter, when it is an enemy (the ice holds it still)
    float lastHealth_ = 0;
    float age_ = 1e9f;
    float side_ = -1;  // +1 or -1: the way this flinch sways
    platform::Quaternion bodyApplied_{1, 0, 0, 0};
    platform::Quaternion headApplied_{1, 0, 0, 0};
    // Taking no flinch off (the offset is the identity) still sets the bone to its
    // rotation times it, normalised. A rotation that came back unchanged from that
    // comes back unchanged again (on any bone): held, it is not worked out each frame.
    std::optional<platform::Quaternion> bodySettled_, headSettled_;

    // 0 .. 1 .. 0 over the flinch: a quick snap, a slower settle.
    float Weight() const;
    void Undo();
};

}  // namespace game
