#include "combat/Weapon.h"

#include "combat/Character.h"
#include "combat/Projectile.h"
#include "economy/Data_LoaderController.h"
#include "flow/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/data/Registry.h"
#include "platform/physics/Rigidbody.h"

#include <stdexcept>

using game::Weapon;

ARCHERY_ENUM(Weapon::WeaponTypes, {{"Bow", 0}, {"Spear", 1}, {"Knife", 2}});

// Reload is left out of the operations on purpose: it only throws, and a
// button bound to it must not be able to reach that.
ARCHERY_KIND(Weapon) {
    kind.Field("weaponType", &Weapon::weaponType)
        .Field("speedFire", &Weapon::speedFire)
        .Field("Projectiles", &Weapon::Projectiles)
        .Field("currentProjectileId", &Weapon::currentProjectileId)
        .Field("startFirePos", &Weapon::startFirePos)
        .Field("accuracyForTrajectory", &Weapon::accuracyForTrajectory)
        .Field("parametrWeapon", &Weapon::parametrWeapon)
        .Op("DeadCharacter", &Weapon::DeadCharacter)
        .Op("DisableAttack", &Weapon::DisableAttack)
        .Op("Aim", &Weapon::Aim)
        .Op("GetInfoProjectile", &Weapon::GetInfoProjectile);
}

namespace game {

using platform::GameObject;
using platform::Vector3;

void Weapon::Reload() { throw std::logic_error("Weapon::Reload is not implemented"); }

void Weapon::Shoot(const Vector3& vlc, const Vector3& spawnPosition, GameObject* look, Character* character) {
    for (const ProjectileWeapon& entry : Projectiles) {
        if (entry.nameId != currentProjectileId) continue;
        // Faces along look's position taken as a direction from the origin; the
        // arrow turns to its velocity at the next physics step anyway.
        const Vector3 facing = look ? look->transform.position() : Vector3(0, 0, 0);
        const platform::Quaternion rotation =
            facing == Vector3(0, 0, 0) ? platform::Quaternion(1, 0, 0, 0) : platform::math::LookRotation(facing);
        GameObject* shot = platform::Instantiate(entry.prefabProjectile, spawnPosition, rotation);
        if (!shot) continue;
        if (auto* body = shot->GetComponent<platform::Rigidbody>()) body->AddForce(vlc, platform::ForceMode::Impulse);
        if (auto* projectile = shot->GetComponent<Projectile>()) {
            projectile->damage = entry.damage + parametrWeapon.damage;
            projectile->parentCharacter = character;
        }
    }
    // Once per shot, even when no entry matched.
    if (weaponType == WeaponTypes::Bow && SoundController::Instance) SoundController::Instance->PlayArrowFly();
}

void Weapon::Shoot(const Vector3& vlc, const Vector3& spawnPosition, GameObject* look, Character* character,
                   bool /*isPlayer*/) {
    // The counter is written back as it was read: shooting never spends it.
    for (const ProjectileWeapon& entry : Projectiles)
        if (entry.nameId == currentProjectileId) Data_LoaderController::SetInt(entry.nameId + "Count", entry.count);
    Shoot(vlc, spawnPosition, look, character);
}

void Weapon::GetInfoProjectile() {
    for (ProjectileWeapon& entry : Projectiles) {
        entry.count = Data_LoaderController::GetInt(entry.nameId + "Count");
        currentProjectileId = entry.nameId;
        accuracyForTrajectory = entry.accuracyForTrajectory;
    }
}

}  // namespace game
