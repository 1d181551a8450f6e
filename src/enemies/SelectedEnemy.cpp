#include "enemies/SelectedEnemy.h"

#include "combat/Character.h"
#include "combat/HelpHandHorse.h"
#include "combat/Player.h"
#include "enemies/Enemy.h"
#include "enemies/Horse.h"
#include "flow/SoundController.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/input/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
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
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { SelectedEnemy::Instance = nullptr; });

// The effects float just above the target's feet.
const Vector3 kEffectOffset{0, 0.2f, 0};
// A horse's health is shown over 50 while it is followed or chosen, and over 100 in the frame of a tap.
constexpr float kHorseRing = 50;
constexpr float kHorseRingTap = 100;
}  // namespace

void SelectedEnemy::OnCreate() { Instance = this; }

void SelectedEnemy::OnStart() { player = FindObjectOfType<Player>(); }

void SelectedEnemy::OnUpdate() {
    // 1. Follow: a selected horse keeps priority over the fighter.
    if (horse) {
        ChangeHp(horse->Health, kHorseRing);
        if (player) player->Change(horse.Get());
        PlaceEffects(horse->transform().position() + kEffectOffset, false);
    } else if (character) {
        ChangeHp(character->Health, character->MaxHealth);
        if (player) player->Change(character.Get());
        PlaceEffects(character->transform().position() + kEffectOffset, false);
    }

    // 2. Automatic choice.
    if (!character && !horse) AutomaticChoice();

    // 3. Taps.
    Taps();
}

void SelectedEnemy::AutomaticChoice() {
    // Every eligible enemy is selected in turn, in the engine's order: the last
    // one stays, and each keeps its flag. Riders never finish an entrance, so
    // their horse is chosen instead.
    for (Enemy* enemy : FindObjectsOfType<Enemy>())
        if (!enemy->isDead && (enemy->isComplete || enemy->typeEnemy == Enemy::TypeEnemy::VikingMove)) Select(*enemy);
    if (character) return;
    for (Horse* candidate : FindObjectsOfType<Horse>())
        if (candidate->Health > 0) Select(*candidate, kHorseRing);
}

void SelectedEnemy::Taps() {
    Camera* camera = nullptr;
    for (const Touch& touch : Input::touches()) {
        if (touch.phase != TouchPhase::Began) continue;
        if (!camera) camera = Camera::main();
        if (!camera) return;
        const Ray ray = camera->ScreenPointToRay(touch.position);
        RaycastHit hit;
        GameObject* struck = Physics::Raycast(ray.origin, ray.direction, Physics::Infinity, hit) ? hit.gameObject.Get() : nullptr;
        // Only a collider on the object of the Enemy or Horse itself selects, never a hit zone.
        Enemy* enemy = struck ? struck->GetComponent<Enemy>() : nullptr;
        Horse* tapped = struck && !enemy ? struck->GetComponent<Horse>() : nullptr;
        // While the horse tutorial points, a tap inside its ring is a tap on its horse: a horse
        // far off is a few pixels wide and may stand half behind the scenery.
        if (!enemy && !tapped && HelpHandHorse::Instance) tapped = HelpHandHorse::Instance->PointedHorseAt(touch.position);
        if (enemy) {
            if (SoundController::Instance) SoundController::Instance->PlaySelectedEnemy();
            if (character) character->isSelectedEnemy = false;
            // No check of death or entrance: a tap takes what it hits.
            Select(*enemy);
        } else if (tapped) {
            horse = tapped;
            if (tapped->Health > 0) {
                Select(*tapped, kHorseRingTap);
                // The tap the horse tutorial waits for: it ends, and the tutorial horse starts running.
                if (HelpHandHorse::Instance) HelpHandHorse::Instance->EndHelp();
            }
        }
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

void SelectedEnemy::Select(Enemy& enemy) {
    character = &enemy;
    enemy.isSelectedEnemy = true;
    ChangeHp(enemy.Health, enemy.MaxHealth);
    if (player) player->Change(&enemy);
    PlaceEffects(enemy.transform().position() + kEffectOffset, true);
}

void SelectedEnemy::Select(Horse& target, float ringMax) {
    horse = &target;
    ChangeHp(target.Health, ringMax);
    if (player) player->Change(&target);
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
