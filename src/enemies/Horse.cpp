#include "enemies/Horse.h"

#include "combat/DestroyerCharacter.h"
#include "enemies/Enemy.h"
#include "enemies/SelectedEnemy.h"
#include "enemies/SpawnManager.h"
#include "flow/CoinController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"

using namespace platform;

namespace game {

ARCHERY_KIND(Horse) {
    kind.Field("Health", &Horse::Health)
        .Field("rider", &Horse::rider)
        .Field("RiderHorse", &Horse::RiderHorse)
        .Op("EndHelp", &Horse::EndHelp)
        .Op("Dead", &Horse::Dead)
        .Op("FastDead", &Horse::FastDead)
        .Op("KillPlayer", &Horse::KillPlayer);
}

namespace {
// Ring scale of a horse's health while it is followed.
constexpr float kRingMax = 50;
// Coins for a horse.
constexpr int kCoins = 100;

void Fall(GameObject& horse) {
    if (Animator* animator = horse.GetComponent<Animator>()) {
        animator->SetFloat("Vertical", 2);
        animator->SetInteger("State", 10);
    }
}
}  // namespace

void Horse::EndHelp() {
    if (Health <= 0) return;
    // The stage's speed and the gallop come with the riders; this runs at the template's pace.
    if (Animator* animator = gameObject().GetComponent<Animator>()) {
        animator->SetInteger("State", 1);
        animator->SetFloat("Vertical", 1);
    }
}

void Horse::Damage(float dmg) {
    if (Health <= 0) return;
    if (SelectedEnemy::Instance && SelectedEnemy::Instance->horse) SelectedEnemy::Instance->ChangeHp(Health, kRingMax);
    Health -= dmg;
    if (Health <= 0) Dead();
}

void Horse::Dead() {
    // The rider's death, the gallop, the spawner's flag and the coins come with the riders.
    Fall(gameObject());
    if (Collider* collider = gameObject().GetComponent<Collider>()) platform::Destroy(collider);
    if (DestroyerCharacter::Instance) DestroyerCharacter::Instance->AddDeadCharacter(&gameObject());
    if (SelectedEnemy::Instance && SelectedEnemy::Instance->horse) SelectedEnemy::Instance->ChangeHp(Health, kRingMax);
    // The object stays as a body.
    platform::Destroy(this);
}

void Horse::FastDead() {
    if (SpawnManager::Instance) SpawnManager::Instance->DeadHorse = true;
    if (Collider* collider = gameObject().GetComponent<Collider>()) platform::Destroy(collider);
    Fall(gameObject());
    if (DestroyerCharacter::Instance) DestroyerCharacter::Instance->AddDeadCharacter(&gameObject());
    if (CoinController::Instance) CoinController::Instance->Kill(kCoins);
    if (RiderHorse) RiderHorse->Stop();
    if (SelectedEnemy::Instance && SelectedEnemy::Instance->horse) SelectedEnemy::Instance->ChangeHp(Health, kRingMax);
    // Removed at the end of the frame: from then on selection reads this horse as gone.
    platform::Destroy(this);
}

void Horse::KillPlayer() {
    if (Animator* animator = gameObject().GetComponent<Animator>()) animator->SetFloat("Vertical", 0);
}

}  // namespace game
