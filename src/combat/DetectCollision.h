#pragma once
// Sits on each hit-zone object and routes hits on it to the owning fighter.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
struct Contact;
}

namespace game {

class Character;
class Projectile;

class DetectCollision : public platform::Component {
public:
    // The fighter this zone belongs to.
    platform::Ref<Character> character;

    // Forwards to character->Damage with the same arguments (virtual: the player's override runs).
    void Hit(float dmg, const platform::Contact* collisionInfo, Projectile* pr);
};

}  // namespace game
