#include "enemies/SelectedEnemy.h"

#include "combat/Character.h"
#include "combat/Player.h"
#include "enemies/Horse.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/ParticleSystem.h"

using namespace platform;

namespace game {

ARCHERY_KIND(SelectedEnemy) {
    kind.Field("character", &SelectedEnemy::character)
        .Field("horse", &SelectedEnemy::horse)
        .Field("selectedParticle", &SelectedEnemy::selectedParticle)
        .Field("selectedParticleHp", &SelectedEnemy::selectedParticleHp);
}

namespace {
// The effects float just above the target's feet.
const Vector3 kEffectOffset{0, 0.2f, 0};
}  // namespace

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { SelectedEnemy::Instance = nullptr; });
}  // namespace

void SelectedEnemy::OnCreate() { Instance = this; }

void SelectedEnemy::OnUpdate() {
    // Follow: a selected horse keeps priority over the fighter.
    if (horse) {
        ChangeHp(horse->Health, 50);
        if (Player::Instance) Player::Instance->Change(horse.Get());
        PlaceEffects(horse->transform().position() + kEffectOffset, false);
    } else if (character) {
        ChangeHp(character->Health, character->MaxHealth);
        if (Player::Instance) Player::Instance->Change(character.Get());
        PlaceEffects(character->transform().position() + kEffectOffset, false);
    }

    // Automatic choice, reduced until the enemies exist: the last living
    // non-player fighter in the engine's order. The full choice (entrances
    // over, vikings at once, horses, taps) comes with the enemies.
    if (!character && !horse) {
        Character* last = nullptr;
        for (Character* c : FindObjectsOfType<Character>())
            if (!c->isPlayer && !c->isDead) last = c;
        if (last) Select(*last);
    }
}

void SelectedEnemy::ChangeHp(float hp, float maxHp) {
    if (!selectedParticleHp) return;
    ParticleSystem& ring = *selectedParticleHp;
    // Stopped, changed and played again in one go, the ring's cycle goes on.
    ring.Stop();
    ring.startLifetime = hp / maxHp;
    ring.shape.arc = 360 * hp / maxHp;
    ring.Play();
}

void SelectedEnemy::Select(Character& target) {
    character = &target;
    target.isSelectedEnemy = true;
    ChangeHp(target.Health, target.MaxHealth);
    if (Player::Instance) Player::Instance->Change(&target);
    PlaceEffects(target.transform().position() + kEffectOffset, true);
}

void SelectedEnemy::PlaceEffects(const Vector3& at, bool show) {
    if (selectedParticle) {
        if (show) selectedParticle->SetActive(true);
        selectedParticle->transform.SetPosition(at);
    }
    if (selectedParticleHp) {
        GameObject& ring = selectedParticleHp->gameObject();
        if (show) ring.SetActive(true);
        ring.transform.SetPosition(at);
    }
}

}  // namespace game
