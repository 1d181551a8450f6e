/*
 * Pairs each field of the projectile record, and each value of its enum, with a text name.
 */
#include "combat/ProjectileWeapon.h"

#include "platform/data/Registry.h"
#include "platform/ui/Sprite.h"

using game::ProjectileWeapon;

// The numbers repeat those in the enum's declaration, so a change there must be made here too.
ARCHERY_ENUM(ProjectileWeapon::TypeProjectiles, {{"Arrow", 0}, {"Spear", 1}, {"Knife", 2}});

ARCHERY_RECORD(ProjectileWeapon) {
    record.Field("nameId", &ProjectileWeapon::nameId)
        .Field("typeProjectile", &ProjectileWeapon::typeProjectile)
        .Field("damage", &ProjectileWeapon::damage)
        .Field("PowerVelocity", &ProjectileWeapon::PowerVelocity)
        .Field("count", &ProjectileWeapon::count)
        .Field("icon", &ProjectileWeapon::icon)
        .Field("prefabProjectile", &ProjectileWeapon::prefabProjectile)
        .Field("accuracyForTrajectory", &ProjectileWeapon::accuracyForTrajectory);
}
