#pragma once
// What a fighter can do with the weapon it holds.
#include "platform/core/Math.h"

namespace platform {
class GameObject;
}

namespace game {

class Character;

class IWeapon {
public:
    virtual ~IWeapon() = default;
    // Fires toward `look` with launch vector `vlc` from `spawnPosition`; `character` is the shooter.
    virtual void Shoot(const platform::Vector3& vlc, const platform::Vector3& spawnPosition, platform::GameObject* look,
                       Character* character) = 0;
    // The same for the player's own shots.
    virtual void Shoot(const platform::Vector3& vlc, const platform::Vector3& spawnPosition, platform::GameObject* look,
                       Character* character, bool isPlayer) = 0;
    virtual void Reload() = 0;
    virtual void Aim() = 0;
};

}  // namespace game
