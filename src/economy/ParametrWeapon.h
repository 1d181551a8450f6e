#pragma once
// A bow's stats, handed to the player's weapon.

namespace game {

struct ParametrWeapon {
    float damage = 0;  // added to the damage of every projectile the player's weapon fires
};

}  // namespace game
