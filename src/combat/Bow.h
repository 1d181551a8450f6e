#pragma once
// A bow: a weapon with a three-point string that bends to the drawing hand
// while drawn, and an arrow shown in that hand between the press and the shot.
#include "combat/Weapon.h"

#include <cstdint>

namespace platform {
class LineRenderer;
}

namespace game {

class Bow : public Weapon {
public:
    platform::Ref<platform::LineRenderer> lineRenderer;  // the string, three points
    platform::Ref<platform::GameObject> RightArm;        // the drawing hand; the player sets it
    platform::Ref<platform::GameObject> a;               // string end on the upper limb
    platform::Ref<platform::GameObject> b;               // string end on the lower limb

private:
    platform::Ref<platform::GameObject> arrowHand;  // the arrow model in the drawing hand
    bool isDeadCharacter = false;                   // the holder is dead: the string stays straight
    bool isAttack = false;                          // drawn: the string is pulled to the hand
    // What the string was last laid through: while none of the three moved and
    // the line still holds those points, laying it again would change nothing.
    struct Laid {
        const platform::Transform* through[3] = {nullptr, nullptr, nullptr};
        uint32_t versions[3] = {0, 0, 0};
        platform::Vector3 points[3];
    } laid;

public:
    platform::Vector3 spanwPos{0, 0, 0};  // local position of the player's bow under its parent
    platform::Vector3 spawnRot{0, 0, 0};  // local Euler angles of the player's bow under its parent
    bool isPlayer = false;                // the bow belongs to the player

    using Weapon::Shoot;
    void DeadCharacter() override;
    void DisableAttack() override;
    // The player's shot: the base shot, then the hand arrow hides and the string is released.
    void Shoot(const platform::Vector3& vlc, const platform::Vector3& spawnPosition, platform::GameObject* look,
               Character* character, bool isPlayer) override;
    // Draws the string and shows the hand arrow.
    void Aim() override;

    void OnStart() override;
    // Lays the string after the frame's poses.
    void OnLateUpdate() override;

    // For tests and tools.
    bool drawn() const { return isAttack; }
    bool holderDead() const { return isDeadCharacter; }
    platform::GameObject* handArrow() const { return arrowHand.Get(); }
};

}  // namespace game
