#include "enemies/Horse.h"

#include "combat/DestroyerCharacter.h"
#include "combat/HelpHandHorse.h"
#include "combat/Player.h"
#include "economy/Data_LoaderController.h"
#include "enemies/Enemy.h"
#include "enemies/SelectedEnemy.h"
#include "enemies/SpawnManager.h"
#include "flow/CoinController.h"
#include "flow/SoundController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"

using namespace platform;

namespace game {

ARCHERY_KIND(Horse) {
    kind.Field("Health", &Horse::Health)
        .Field("rider", &Horse::rider)
        .Field("RiderHorse", &Horse::RiderHorse)
        .Field("speed", &Horse::speed)
        .Op("GetTarget", &Horse::GetTarget)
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
// The gallop at the start of a run; a run the tutorial releases plays at the source's own volume.
constexpr float kGallopVolume = 0.5f;
// The horse aims a little in front of the player, so it charges past the bow.
const Vector3 kAimOffset{0, 0, -3};

void RefreshSelectedRing(float health) {
    if (SelectedEnemy::Instance && SelectedEnemy::Instance->horse) SelectedEnemy::Instance->ChangeHp(health, kRingMax);
}

void EndHorseTutorial() {
    if (HelpHandHorse::Instance) HelpHandHorse::Instance->EndHelp();
}
}  // namespace

void Horse::OnStart() {
    GetTarget();
    if (!Data_LoaderController::HasKey("TutorialHorse") && HelpHandHorse::Instance) {
        // Stands until the tutorial calls EndHelp.
        HelpHandHorse::Instance->StartTutorial();
        return;
    }
    // No tutorial in this scene: nobody would ever release the horse, so it runs at once.
    Run(kGallopVolume);
}

void Horse::OnUpdate() {
    if (isRotate) return;
    // After both starts (the rider's turns this same object): this heading holds.
    GetTarget();
    isRotate = true;
}

void Horse::GetTarget() {
    if (!Player::Instance) return;
    const Vector3 at = Player::Instance->transform().position() + kAimOffset;
    transform().LookAt(at, Vector3(0, 1, 0));
}

void Horse::EndHelp() {
    if (Health > 0) Run(1);
}

void Horse::Run(float volumeScale) {
    // The tutorial ends also on a death, whose path must not set a fallen horse running.
    if (fallen_) return;
    if (Animator* animator = gameObject().GetComponent<Animator>()) {
        animator->SetInteger("State", 1);
        animator->SetFloat("Vertical", speed);
    }
    if (RiderHorse && SoundController::Instance) RiderHorse->PlayOneShot(SoundController::Instance->RiderHorse, volumeScale);
}

void Horse::Damage(float dmg) {
    // A horse that fell with its rider keeps its health but is dead all the same.
    if (Health <= 0 || fallen_) return;
    RefreshSelectedRing(Health);
    Health -= dmg;
    if (Health <= 0) Dead();
}

void Horse::Dead() {
    // Once fallen (its rider shot, or killed already this frame) it is not killed and paid for again.
    if (fallen_) return;
    // 1. The horse falls.
    Fall();
    RemoveCollider();
    if (RiderHorse) RiderHorse->Stop();
    // 2. The rider dies with it; its death runs FastDead on this horse first.
    if (rider) rider->Dead(Vector3(1, 0, 0), &rider->gameObject());
    // 3. The horse's own kill.
    if (SpawnManager::Instance) SpawnManager::Instance->DeadHorse = true;
    if (DestroyerCharacter::Instance) DestroyerCharacter::Instance->AddDeadCharacter(&gameObject());
    if (CoinController::Instance) CoinController::Instance->Kill(kCoins);
    // 4.
    RefreshSelectedRing(Health);
    EndHorseTutorial();
    // 5. The object stays as a body.
    platform::Destroy(this);
}

void Horse::FastDead() {
    if (SpawnManager::Instance) SpawnManager::Instance->DeadHorse = true;
    RemoveCollider();
    Fall();
    if (DestroyerCharacter::Instance) DestroyerCharacter::Instance->AddDeadCharacter(&gameObject());
    if (CoinController::Instance) CoinController::Instance->Kill(kCoins);
    if (RiderHorse) RiderHorse->Stop();
    EndHorseTutorial();
    RefreshSelectedRing(Health);
    // Removed at the end of the frame: from then on selection reads this horse as gone.
    platform::Destroy(this);
}

void Horse::KillPlayer() {
    if (Animator* animator = gameObject().GetComponent<Animator>()) animator->SetFloat("Vertical", 0);
}

void Horse::Fall() {
    fallen_ = true;
    if (Animator* animator = gameObject().GetComponent<Animator>()) {
        animator->SetFloat("Vertical", 2);
        animator->SetInteger("State", 10);
    }
}

void Horse::RemoveCollider() {
    if (Collider* collider = gameObject().GetComponent<Collider>()) platform::Destroy(collider);
}

}  // namespace game
