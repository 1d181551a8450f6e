#pragma once
// The shared base of every fighter (the player and every enemy): health, the
// hit zones, and the rules that turn a hit into damage: the doubled headshot,
// the helmet knocked off by a first headshot, the head that breaks off on a
// fatal or second consecutive headshot, the floating numbers, and death as a
// ragdoll thrown by the arrow.
#include "combat/CharacterBody.h"
#include "combat/ICharacter.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace game {

class Character : public platform::Component, public ICharacter {
public:
    enum class TypePlayer { Archers = 1, Viking = 2 };

    // Physics layer that receives dead bodies.
    static constexpr int kDeadBodyLayer = 11;

    TypePlayer typePlayer = TypePlayer::Archers;  // carried with the data; no rule reads it
    bool isPlayer = false;
    bool isBoss = false;
    // Current health; may go below 0, death happens at <= 0.
    float Health = 100;
    // Full health; the subclasses copy Health into it at start.
    float MaxHealth = 100;
    float Armor = 0;  // carried with the data; damage is never reduced by it
    std::vector<CharacterBody> CharacterBodies;
    // Set once by Dead; never cleared.
    bool isDead = false;
    // The current target of the player; kept by target selection.
    bool isSelectedEnemy = false;

    // The operations in their slot order.
    void Damage(float dmg, const platform::Contact* collisionInfo, Projectile* pr) override;
    // An instant kill through the head, when no arrow is involved.
    virtual void KillPlayer();
    virtual void Hahaha() {}
    virtual void HahahaBoss() {}
    // Health = count (not added).
    void Heal(float count) override;
    void Fire(Weapon* weapon, platform::Vector3 force, platform::Vector3 startPos, platform::GameObject* look,
              bool isPlayer) override;
    void Fire(Weapon* weapon, platform::Vector3 force, platform::Vector3 startPos,
              platform::GameObject* look) override;
    void Dead(platform::Vector3 force, platform::GameObject* partBody) override;

protected:
    // The last bend laid on a bone: its local rotation before and after, for the
    // angle and the rule (which Euler angles the angle goes into) it came from.
    // The result depends on nothing else, so a held bend, as most frames hold
    // it, is not worked out again.
    struct KeptBend {
        float angle = 0;
        int rule = -1;  // -1: none yet
        platform::Quaternion before, after;
        platform::Vector3 angles{0, 0, 0};
    };
    // Sets the bone's local Euler angles to eulerOf(bone) for this angle and rule.
    template <class EulerOf>
    static void Bend(platform::Transform& bone, float angle, int rule, KeptBend& kept, EulerOf eulerOf) {
        const platform::Quaternion now = bone.localRotation();
        if (kept.rule == rule && platform::math::SameBits(kept.angle, angle) &&
            platform::math::SameBits(kept.before, now)) {
            // The same result, which it may hold already.
            if (!platform::math::SameBits(now, kept.after)) bone.SetLocalEulerAngles(kept.angles);
            return;
        }
        const platform::Vector3 angles = eulerOf(bone);
        bone.SetLocalEulerAngles(angles);
        kept = {angle, rule, now, bone.localRotation(), angles};
    }

private:
    // Shows the floating damage number at the screen position of `worldPoint`.
    void ShowDamageText(float dmg, const platform::Vector3& worldPoint, bool isHead);
    // Replaces the head with its broken-off template; the arrow goes with it.
    void BreakHead(const CharacterBody& entry, Projectile* pr);

    int countHeadshotHit = 0;     // consecutive head hits; reset by a body hit that showed a text
    bool isHeadshotHit = false;   // the hit being processed struck the head
};

}  // namespace game
