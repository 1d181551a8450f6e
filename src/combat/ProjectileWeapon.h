#pragma once
// One kind of projectile a weapon can fire. All values are scene data.
#include "platform/data/Template.h"

#include <memory>
#include <string>

namespace platform {
class Sprite;
}

namespace game {

struct ProjectileWeapon {
    enum class TypeProjectiles { Arrow = 0, Spear = 1, Knife = 2 };

    std::string nameId;                       // the kind's id; also the stem of its saved counter key
    TypeProjectiles typeProjectile = TypeProjectiles::Arrow;  // carried by the data only
    float damage = 0;                         // base damage of one projectile
    float PowerVelocity = 0;                  // carried by the data only
    int count = 0;                            // counter loaded at bow start, saved unchanged at each player shot
    std::shared_ptr<const platform::Sprite> icon;  // carried by the data only
    platform::Template prefabProjectile;      // created per shot: a physics body and a Projectile
    float accuracyForTrajectory = 0;          // copied into the weapon at bow start
};

}  // namespace game
