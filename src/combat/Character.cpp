#include "combat/Character.h"

#include "combat/BloodController.h"
#include "combat/DestroyerCharacter.h"
#include "combat/FloatText.h"
#include "combat/HeadShoot.h"
#include "combat/HealthBar.h"
#include "combat/Player.h"
#include "combat/Projectile.h"
#include "combat/Weapon.h"
#include "enemies/Boss.h"
#include "enemies/BossLevelHelp.h"
#include "enemies/SelectedEnemy.h"
#include "flow/SoundController.h"
#include "flow/StatisticController.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/input/Camera.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/ScreenRect.h"

using namespace platform;

namespace game {

ARCHERY_ENUM(CharacterBody::PartTypes, {{"Head", 0}, {"UpLeg", 1}, {"LowerLeg", 2}, {"UpArm", 3},
                                        {"LowerArm", 4}, {"Body", 5}});
ARCHERY_ENUM(Character::TypePlayer, {{"Archers", 1}, {"Viking", 2}});

ARCHERY_RECORD(CharacterBody) {
    record.Field("part", &CharacterBody::part)
        .Field("partMesh", &CharacterBody::partMesh)
        .Field("partMeshFirstShoot", &CharacterBody::partMeshFirstShoot)
        .Field("partType", &CharacterBody::partType)
        .Field("multipleDamage", &CharacterBody::multipleDamage)
        .Field("prefabDestroyerBodyPart", &CharacterBody::prefabDestroyerBodyPart);
}

ARCHERY_KIND(Character) {
    kind.Field("typePlayer", &Character::typePlayer)
        .Field("isPlayer", &Character::isPlayer)
        .Field("isBoss", &Character::isBoss)
        .Field("Health", &Character::Health)
        .Field("MaxHealth", &Character::MaxHealth)
        .Field("Armor", &Character::Armor)
        .Field("CharacterBodies", &Character::CharacterBodies)
        .Field("isDead", &Character::isDead)
        .Field("isSelectedEnemy", &Character::isSelectedEnemy)
        .Op("KillPlayer", &Character::KillPlayer)
        .Op("Hahaha", &Character::Hahaha)
        .Op("HahahaBoss", &Character::HahahaBoss);
}

namespace {

Vector3 VelocityOf(Projectile* pr) {
    if (!pr) return {0, 0, 0};
    Rigidbody* body = pr->gameObject().GetComponent<Rigidbody>();
    return body ? body->velocity() : Vector3{0, 0, 0};
}

void Hide(const Ref<GameObject>& object) {
    if (object) object->SetActive(false);
}

// A blood effect for `type` at `at`, turned to look along `facing`; nothing when the pool has none.
void SpawnBlood(CharacterBody::PartTypes type, const Vector3& at, const Vector3& facing) {
    if (!BloodController::Instance) return;
    Template blood = BloodController::Instance->GetBlood(type);
    if (blood) Instantiate(blood, at, math::LookRotation(facing));
}

}  // namespace

void Character::Damage(float dmg, const Contact* collisionInfo, Projectile* pr) {
    if (isDead) return;

    bool diedInWalk = false;
    if (collisionInfo) {
        isHeadshotHit = false;
        GameObject* struck = collisionInfo->gameObject.Get();
        const Vector3 point = collisionInfo->contacts.empty() ? transform().position()
                                                              : collisionInfo->contacts.front().point;
        // Blood flies back toward the shooter.
        const Vector3 back = pr ? -pr->transform().forward() : -transform().forward();
        for (CharacterBody& entry : CharacterBodies) {
            const bool isStruck = entry.part && entry.part.Get() == struck;
            if (isStruck) SpawnBlood(entry.partType, point, back);
            if (entry.partType != CharacterBody::PartTypes::Head || !isStruck) continue;

            dmg = dmg * 2;
            // The player takes the doubled damage but no texts and no head rules.
            if (isPlayer) continue;

            ShowDamageText(dmg, point, true);
            if (HeadShoot::Instance) HeadShoot::Instance->SpawnHeadshootTetx(entry.part->transform.position());

            const int old = countHeadshotHit;
            countHeadshotHit = old + 1;
            isHeadshotHit = true;

            // Bosses never lose their head.
            if (isBoss) continue;

            if (dmg >= Health) {
                BreakHead(entry, pr);
                Hide(entry.partMeshFirstShoot);
                Health = 0;
                diedInWalk = true;
                Dead(VelocityOf(pr), struck);
                if (StatisticController::Instance) StatisticController::Instance->HeadShoot();
            } else if (old == 0) {
                Hide(entry.partMeshFirstShoot);
            } else if (old == 1 && entry.prefabDestroyerBodyPart) {
                BreakHead(entry, pr);
                Health = 0;
                diedInWalk = true;
                Dead(VelocityOf(pr), struck);
                if (StatisticController::Instance) StatisticController::Instance->HeadShoot();
            }
            // Further consecutive head hits have no head effect; their damage applies below.
        }

        if (diedInWalk) {
            // The head rules already set the health: the damage is not subtracted again.
            if (SoundController::Instance) SoundController::Instance->PlayPain();
            if (isSelectedEnemy && SelectedEnemy::Instance) SelectedEnemy::Instance->ChangeHp(Health, MaxHealth);
            return;
        }

        if (!isHeadshotHit && !isPlayer) {
            ShowDamageText(dmg, point, false);
            countHeadshotHit = 0;
        }
    }

    Health = Health - dmg;

    if (isBoss && Boss::Instance) Boss::Instance->HpBoss(Health, MaxHealth);
    if (isSelectedEnemy && SelectedEnemy::Instance) SelectedEnemy::Instance->ChangeHp(Health, MaxHealth);
    if (isPlayer && HealthBar::Instance) HealthBar::Instance->SetHealthBar(Health);

    if (Health > 0) {
        if (SoundController::Instance) SoundController::Instance->PlayPain();
    } else if (collisionInfo) {
        Dead(VelocityOf(pr), collisionInfo->gameObject.Get());
    } else {
        KillPlayer();
    }
}

void Character::KillPlayer() {
    // No isDead test: a dead character whose head is still on loses it here, while Dead does nothing.
    for (CharacterBody& entry : CharacterBodies) {
        if (entry.partType != CharacterBody::PartTypes::Head) continue;
        const Vector3 headPos = entry.part ? entry.part->transform.position() : transform().position();
        const Quaternion headRot = entry.part ? entry.part->transform.rotation() : transform().rotation();
        // A head already off (a rider's blow repeating on the fallen player, a strike on an enemy killed
        // by a headshot) has nothing left to lose: a second head would drop out of the air where the first
        // one was, with its blood and text.
        const bool headOn = !entry.part || entry.part->activeSelf();

        if (headOn) SpawnBlood(CharacterBody::PartTypes::Head, headPos, transform().forward());
        // As with an arrow in the player's head, no text: the player's head sits next to the camera, where
        // the text would cover the screen.
        if (headOn && HeadShoot::Instance && !isPlayer) HeadShoot::Instance->SpawnHeadshootTetx(headPos);

        GameObject* broken = nullptr;
        if (headOn && entry.prefabDestroyerBodyPart) {
            broken = Instantiate(entry.prefabDestroyerBodyPart, headPos, headRot);
            if (broken && DestroyerCharacter::Instance) DestroyerCharacter::Instance->AddDeadCharacter(broken);
        }
        Hide(entry.part);
        Hide(entry.partMesh);
        Hide(entry.partMeshFirstShoot);

        Health = 0;
        // As a fatal arrow does: the archer must not lie dead under a full bar.
        if (isPlayer && HealthBar::Instance) HealthBar::Instance->SetHealthBar(Health);
        // The broken-off head is thrown toward -x.
        Dead({-1, 0, 0}, broken);
    }
}

void Character::Heal(float count) {
    Health = count;
    if (isPlayer && HealthBar::Instance) HealthBar::Instance->SetHealthBar(count);
}

void Character::Fire(Weapon* weapon, Vector3 force, Vector3 startPos, GameObject* look, bool isPlayerShot) {
    if (weapon) weapon->Shoot(force, startPos, look, this, isPlayerShot);
}

void Character::Fire(Weapon* weapon, Vector3 force, Vector3 startPos, GameObject* look) {
    if (weapon) weapon->Shoot(force, startPos, look, this);
}

void Character::Dead(Vector3 force, GameObject* partBody) {
    if (isDead) return;

    if (BossLevelHelp::Instance) BossLevelHelp::Instance->DestroyTextHelp();
    if (SelectedEnemy::Instance && SelectedEnemy::Instance->character.Get() == this)
        SelectedEnemy::Instance->character = nullptr;
    if (!isPlayer && StatisticController::Instance) StatisticController::Instance->Kill();

    isDead = true;
    if (SoundController::Instance) SoundController::Instance->PlayDead();

    if (isBoss) {
        // The boss's strength passes to the player; its fall is run by the enemy and the countdown.
        if (Player::Instance) Player::Instance->Heal(MaxHealth);
    } else {
        // Ragdoll: the animation lets go and every hit zone falls freely.
        if (Animator* animator = gameObject().GetComponentInChildren<Animator>(true)) animator->enabled = false;
        for (CharacterBody& entry : CharacterBodies)
            if (entry.part)
                if (Rigidbody* body = entry.part->GetComponent<Rigidbody>()) body->isKinematic = false;
        if (partBody)
            if (Rigidbody* body = partBody->GetComponent<Rigidbody>()) body->AddForce(force * 50.f, ForceMode::Force);
    }

    gameObject().SetLayerRecursively(kDeadBodyLayer);
}

void Character::ShowDamageText(float dmg, const Vector3& worldPoint, bool isHead) {
    BloodController* pool = BloodController::Instance.Get();
    if (!pool || !pool->FloatText) return;
    Transform* canvas = pool->CanvasForFloatText ? &pool->CanvasForFloatText->transform : nullptr;
    GameObject* text = Instantiate(pool->FloatText, canvas);
    if (!text) return;
    if (Camera* cam = Camera::main()) {
        const Vector3 screen = cam->WorldToScreenPoint(worldPoint);
        // Only x and y matter on the screen canvas; the depth of the conversion is dropped.
        if (ScreenRect* rect = text->GetComponent<ScreenRect>()) rect->SetScreenPosition({screen.x, screen.y});
    }
    if (FloatText* ft = text->GetComponent<FloatText>()) ft->SetText(math::FormatGeneral(dmg), isHead);
}

void Character::BreakHead(const CharacterBody& entry, Projectile* pr) {
    const Transform& head = entry.part->transform;
    GameObject* broken = Instantiate(entry.prefabDestroyerBodyPart, head.position(), head.rotation());
    Hide(entry.part);
    if (broken && DestroyerCharacter::Instance) DestroyerCharacter::Instance->AddDeadCharacter(broken);
    Hide(entry.partMesh);
    // The arrow stays in the broken-off head.
    if (broken && pr) pr->transform().SetParent(&broken->transform);
}

}  // namespace game
