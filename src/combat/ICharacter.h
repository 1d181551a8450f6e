#pragma once
// What every fighter answers to: hits, heals, shots and death.
#include "platform/core/Math.h"

namespace platform {
class GameObject;
struct Contact;
}  // namespace platform

namespace game {

class Projectile;
class Weapon;

class ICharacter {
public:
    virtual ~ICharacter() = default;
    // `collisionInfo` is null for a hit without contact (a skill); `pr` may then be null too.
    virtual void Damage(float dmg, const platform::Contact* collisionInfo, Projectile* pr) = 0;
    virtual void Heal(float count) = 0;
    virtual void Fire(Weapon* weapon, platform::Vector3 force, platform::Vector3 startPos,
                      platform::GameObject* look) = 0;
    virtual void Fire(Weapon* weapon, platform::Vector3 force, platform::Vector3 startPos,
                      platform::GameObject* look, bool isPlayer) = 0;
    // `partBody` may be null (no part to push).
    virtual void Dead(platform::Vector3 force, platform::GameObject* partBody) = 0;
};

}  // namespace game
