#pragma once
// The player's one target, a fighter or a horse: marks it with a marker and a
// health ring, keeps the player facing it every frame, picks one when there is
// none, and lets the player choose another by tapping it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class ParticleSystem;
}

namespace game {

class Character;
class Enemy;
class Horse;
class Player;

class SelectedEnemy : public platform::Component {
public:
    static inline platform::Ref<SelectedEnemy> Instance;

    // The selected fighter; cleared by its death.
    platform::Ref<Character> character;
    // The selected horse; takes priority over `character`. A dead horse's component goes, and with it this.
    platform::Ref<Horse> horse;
    // The target marker.
    platform::Ref<platform::GameObject> selectedParticle;
    // The health ring (a ring-shaped particle effect).
    platform::Ref<platform::ParticleSystem> selectedParticleHp;

private:
    platform::Ref<Player> player;  // the scene's player, found at start

public:
    void OnCreate() override;
    // Finds the scene's player.
    void OnStart() override;
    // Follow, automatic choice, taps.
    void OnUpdate() override;
    // Ring lifetime hp / maxHp seconds and arc 360 × hp / maxHp degrees; not clamped.
    void ChangeHp(float hp, float maxHp);

private:
    // Selects `enemy` as the fighter: flag, ring, facing, effects shown.
    void Select(Enemy& enemy);
    // Selects `target` as the horse with the ring over `ringMax`.
    void Select(Horse& target, float ringMax);
    void AutomaticChoice();
    void Taps();
    void PlaceEffects(const platform::Vector3& at, bool show);
};

}  // namespace game
