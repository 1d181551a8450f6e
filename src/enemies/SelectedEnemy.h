#pragma once
// The player's one target, a fighter or a horse: marks it with a marker and a
// health ring, keeps the player facing it, and picks one when there is none.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class ParticleSystem;
}

namespace game {

class Character;
class Horse;

class SelectedEnemy : public platform::Component {
public:
    static inline platform::Ref<SelectedEnemy> Instance;

    // The selected fighter; cleared by its death.
    platform::Ref<Character> character;
    // The selected horse; takes priority over `character`.
    platform::Ref<Horse> horse;
    // The target marker.
    platform::Ref<platform::GameObject> selectedParticle;
    // The health ring (a ring-shaped particle effect).
    platform::Ref<platform::ParticleSystem> selectedParticleHp;

    void OnCreate() override;
    void OnUpdate() override;
    // Ring lifetime hp / maxHp seconds and arc 360 × hp / maxHp degrees; not clamped.
    void ChangeHp(float hp, float maxHp);

private:
    void Select(Character& target);
    void PlaceEffects(const platform::Vector3& at, bool show);
};

}  // namespace game
