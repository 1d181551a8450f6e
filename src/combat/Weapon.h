#pragma once
// A weapon model held by a fighter: the one place where a shot becomes a
// projectile (instance, impulse, damage, shooter) and the flight sound plays.
#include "combat/IWeapon.h"
#include "combat/ProjectileWeapon.h"
#include "economy/ParametrWeapon.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace game {

class Weapon : public platform::Component, public IWeapon {
public:
    enum class WeaponTypes { Bow = 0, Spear = 1, Knife = 2 };

    WeaponTypes weaponType = WeaponTypes::Bow;       // only Bow changes behaviour (the flight sound)
    float speedFire = 0;                             // carried by the data only
    std::vector<ProjectileWeapon> Projectiles;       // the kinds this weapon can fire
    std::string currentProjectileId;                 // nameId of the kind that is fired
    platform::Ref<platform::GameObject> startFirePos;  // the muzzle: shots start at its world position
    float accuracyForTrajectory = 0;                 // copied from the current kind at bow start
    ParametrWeapon parametrWeapon;                   // its damage is added to every projectile's

    // Virtual operations, in this order.
    virtual void DeadCharacter() {}
    virtual void DisableAttack() {}
    // Not supported: throws std::logic_error. Nothing calls it.
    void Reload() override;
    // Creates one projectile per entry whose nameId is currentProjectileId.
    void Shoot(const platform::Vector3& vlc, const platform::Vector3& spawnPosition, platform::GameObject* look,
               Character* character) override;
    // Saves each current entry's counter unchanged, then the four-argument Shoot.
    void Shoot(const platform::Vector3& vlc, const platform::Vector3& spawnPosition, platform::GameObject* look,
               Character* character, bool isPlayer) override;
    void Aim() override {}

    // Loads every kind's counter from the save store; the last kind becomes current.
    void GetInfoProjectile();
};

}  // namespace game
