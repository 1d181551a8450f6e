#include "enemies/Horse.h"

#include "combat/DestroyerCharacter.h"
#include "enemies/SelectedEnemy.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"

using namespace platform;

namespace game {

ARCHERY_KIND(Horse) { kind.Field("Health", &Horse::Health).Op("Dead", &Horse::Dead); }

namespace {
// Ring scale of a horse's health while it is followed.
constexpr float kRingMax = 50;
}  // namespace

void Horse::Damage(float dmg) {
    if (Health <= 0) return;
    if (SelectedEnemy::Instance && SelectedEnemy::Instance->horse) SelectedEnemy::Instance->ChangeHp(Health, kRingMax);
    Health -= dmg;
    if (Health <= 0) Dead();
}

void Horse::Dead() {
    // The rider's death, the gallop, the spawner's flag and the coins come with the riders.
    if (Animator* animator = gameObject().GetComponent<Animator>()) {
        animator->SetFloat("Vertical", 2);
        animator->SetInteger("State", 10);
    }
    if (Collider* collider = gameObject().GetComponent<Collider>()) platform::Destroy(collider);
    if (DestroyerCharacter::Instance) DestroyerCharacter::Instance->AddDeadCharacter(&gameObject());
    if (SelectedEnemy::Instance && SelectedEnemy::Instance->horse) SelectedEnemy::Instance->ChangeHp(Health, kRingMax);
    // The object stays as a body.
    platform::Destroy(this);
}

}  // namespace game
