#pragma once
// Base of every fired object: who shot it and how hard it hits. The weapon
// sets both right after creating it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class Character;

class Projectile : public platform::Component {
public:
    // The shooter; its own body never takes this projectile's hits.
    platform::Ref<Character> parentCharacter;
    float damage = 0;
};

}  // namespace game
