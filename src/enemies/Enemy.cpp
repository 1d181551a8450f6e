#include "enemies/Enemy.h"

#include "combat/DestroyerCharacter.h"
#include "combat/Player.h"
#include "combat/Weapon.h"
#include "enemies/Boss.h"
#include "enemies/Horse.h"
#include "enemies/SpawnManager.h"
#include "enemies/TimerBoss.h"
#include "flow/CoinController.h"
#include "flow/PauseController.h"
#include "flow/SoundController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

using game::Enemy;

ARCHERY_ENUM(Enemy::TypeEnemy, {{"Goblin", 0}, {"Skelet", 1}, {"Samurai", 2}, {"Boss", 3}, {"Rider", 4}, {"VikingMove", 5}});

ARCHERY_KIND(Enemy) {
    kind.Base<game::Character>()
        .Field("spineRotationX", &Enemy::spineRotationX)
        .Field("spineRotationY", &Enemy::spineRotationY)
        .Field("weapon", &Enemy::weapon)
        .Field("target", &Enemy::target)
        .Field("idSpawn", &Enemy::idSpawn)
        .Field("prefabBloodBoss", &Enemy::prefabBloodBoss)
        .Field("soundPreSpawnBoss", &Enemy::soundPreSpawnBoss)
        .Field("soundSpawnBoss", &Enemy::soundSpawnBoss)
        .Field("soundDropBoss", &Enemy::soundDropBoss)
        .Field("typeEnemy", &Enemy::typeEnemy)
        .Field("isComplete", &Enemy::isComplete)
        .Field("isFirsGoblin", &Enemy::isFirsGoblin)
        .Field("minRandTime", &Enemy::minRandTime)
        .Field("maxRandTime", &Enemy::maxRandTime)
        .Field("isX", &Enemy::isX)
        .Field("isY", &Enemy::isY)
        .Field("isZ", &Enemy::isZ)
        .Field("isStan", &Enemy::isStan)
        .Op("GetTarget", &Enemy::GetTarget)
        .Op("AttackTarget", &Enemy::AttackTarget)
        .Op("KillHeadPlayer", &Enemy::KillHeadPlayer)
        .Op("SpawnEnemyBoss", &Enemy::SpawnEnemyBoss);
}

namespace game {

using platform::Animator;
using platform::GameObject;
using platform::Random;
using platform::Routine;
using platform::Vector3;
using platform::WaitForSeconds;
using platform::WaitUntil;

namespace {

// The simulated drag starts here and sinks from it.
const Vector3 kDragStart{0, 400, 0};
constexpr float kAngleLimit = 35;
constexpr float kDragPerDegree = -5;     // drag-point height per degree of aim
constexpr float kProgressPerUnit = 400;  // draw progress that sinks the drag point one unit a frame
constexpr int kGoalMin = -600;           // draw goal range, whole numbers, upper end excluded
constexpr int kGoalEnd = 100;
constexpr float kGravity = 9.8f;         // the aim's own figure, not the physics settings'
constexpr float kLift = 150;             // power per unit of upward velocity share
constexpr float kSpread = 3;
constexpr float kWarnSkelet = 7;
constexpr float kWarnOther = 3;
constexpr float kRest = 1;               // the rest pose before a later draw, and the wait before the goal
constexpr float kRestMin = 1, kRestMax = 3;
constexpr float kReachRider = 5;
constexpr float kReachViking = 4;
constexpr float kEntranceDrop = 4;       // skeletons rise from, samurai drop by, this many units
constexpr float kSkeletRise = 2;
constexpr float kSamuraiDelay = 0.5f;
constexpr float kSamuraiDrop = 0.5f;
constexpr int kCoins = 100;
constexpr int kBossCoins = 300;
constexpr float kBloodBossHeight = 3;
constexpr float kDropSoundDelay = 3;
constexpr float kCollapseVictoryDelay = 5.5f;
constexpr float kFatalityVictoryDelay = 3;

// Steps `current` toward `goal` by `step`; a negative step moves away from the goal.
float MoveTowards(float current, float goal, float step) {
    const float gap = goal - current;
    if (std::fabs(gap) <= step) return goal;
    return current + (gap >= 0 ? 1.f : -1.f) * step;
}

}  // namespace

// ---------------------------------------------------------------- entrance

void Enemy::OnStart() {
    animator = gameObject().GetComponent<Animator>();
    // The spawner has written Health already.
    MaxHealth = Health;
    Entrance();
    if (typeEnemy != TypeEnemy::Rider && typeEnemy != TypeEnemy::VikingMove) StartRoutine(AnimationEnemy(true));
}

void Enemy::Entrance() {
    platform::Transform& self = transform();
    switch (typeEnemy) {
    case TypeEnemy::Goblin:
        // The shake is tied to this object, so its callback never outlives the enemy.
        platform::Tween::ShakeScale(self, 1, 1, 10, 90, true).OnComplete([this] { isComplete = true; });
        break;
    case TypeEnemy::Skelet: {
        if (animator) animator->Play("SceletUp");
        isWarn = true;
        const float y = self.position().y;
        self.SetPosition(self.position() - Vector3(0, kEntranceDrop, 0));
        platform::Tween::MoveY(self, y, kSkeletRise).OnComplete([this] { isComplete = true; });
        break;
    }
    case TypeEnemy::Samurai: {
        const Vector3 scale = self.localScale();
        self.SetLocalScale(Vector3(0, 0, 0));
        self.SetPosition(self.position() + Vector3(0, kEntranceDrop, 0));
        const float landing = self.position().y - kEntranceDrop;
        // Real time, owned by this enemy: the drop starts even while the time scale is changed.
        platform::World::Current().AddTimer(
            kSamuraiDelay, /*realTime=*/true,
            [this, scale, landing] {
                transform().SetLocalScale(scale);
                platform::Tween::MoveY(transform(), landing, kSamuraiDrop).OnComplete([this] { isComplete = true; });
            },
            this);
        break;
    }
    case TypeEnemy::Boss:
        if (animator) animator->Play("warn");
        isWarn = true;
        isComplete = true;
        if (soundPreSpawnBoss) {
            platform::SoundManager::PlaySound(soundPreSpawnBoss, 1);
            // The sound manager counts its delay in real time.
            platform::SoundManager::PlaySound(soundSpawnBoss, 1, 1, soundPreSpawnBoss->length() / 2);
        } else {
            platform::SoundManager::PlaySound(soundSpawnBoss, 1);
        }
        break;
    case TypeEnemy::Rider:
        if (animator) animator->Play("Rider_Idle");
        GetTarget();
        break;
    case TypeEnemy::VikingMove:
        if (animator) animator->Play("VikingMove");
        if (auto* source = gameObject().GetComponent<platform::AudioSource>())
            if (SoundController::Instance) source->PlayOneShot(SoundController::Instance->StepViking);
        GetTarget();
        break;
    }
}

// ---------------------------------------------------------------- frame update: melee and draw

bool Enemy::Paused() const { return PauseController::Instance && PauseController::Instance->isStatusPause; }

void Enemy::OnUpdate() {
    if (Paused() || isDead || !target) return;
    MeleeApproach();
    if (isWarn || isHahaha || isStan || isFirst || !isAttack) return;

    AdvanceDraw();
    angleRotationY = std::clamp((startPosForce - newPosForce).y / kDragPerDegree, -kAngleLimit, kAngleLimit);
    BendSpine();
    // 0 = undrawn, 1 = full draw.
    if (animator) animator->Play("ArcherIdle", 0, power / 100.f);
}

void Enemy::MeleeApproach() {
    const float d = glm::distance(transform().position(), target->transform.position());
    if (typeEnemy == TypeEnemy::Rider && d <= kReachRider) {
        if (animator) animator->SetTrigger("AttackRider");
    } else if (typeEnemy == TypeEnemy::VikingMove && d <= kReachViking) {
        if (animator) animator->SetTrigger("AttackViking");
    }
}

void Enemy::AdvanceDraw() {
    if (std::fabs(calculatedNewForce) >= std::fabs(powerNewForce)) {
        // Finished, or not begun: the drag point is back at the start and the power holds.
        newPosForce = kDragStart;
        return;
    }
    const float step = powerNewForce / randomTime * platform::Time::deltaTime();
    calculatedNewForce = MoveTowards(calculatedNewForce, powerNewForce, step);
    // Applied every frame: the drag point sinks faster as the progress grows, so
    // the final power depends on the number of frames in the draw.
    newPosForce = newPosForce - Vector3(0, calculatedNewForce / kProgressPerUnit, 0);
    // From the previous frame's angle.
    power = std::trunc((kAngleLimit - angleRotationY) * 100.f / (2 * kAngleLimit));
}

void Enemy::BendSpine() {
    if (!spineRotationY) return;
    platform::Transform& bone = spineRotationY->transform;
    const int layout = isX ? 0 : isZ ? 1 : isY ? 2 : 3;
    if (layout == 3) return;
    Bend(bone, angleRotationY, layout, bend_, [&](const platform::Transform& b) {
        if (layout == 0) return Vector3(angleRotationY, 0, b.localEulerAngles().z);
        if (layout == 1) return Vector3(180, 0, angleRotationY);
        const Vector3 e = b.localEulerAngles();
        return Vector3(e.x, e.y, angleRotationY - 90);
    });
}

// ---------------------------------------------------------------- target, aim and shot

void Enemy::GetTarget() {
    if (isDead || !Player::Instance) return;
    Player& player = *Player::Instance;
    if (spineRotationX) spineRotationX->transform.root().LookAt(player.transform().position(), Vector3(0, 1, 0));
    // The last Body entry wins.
    for (const CharacterBody& entry : player.CharacterBodies)
        if (entry.partType == CharacterBody::PartTypes::Body) target = entry.part;
}

void Enemy::AttackTarget() {
    if (isDead || !target) return;
    Vector3 from = transform().position();
    if (weapon) from = weapon->startFirePos ? weapon->startFirePos->transform.position() : weapon->transform().position();
    const Vector3 toTarget = target->transform.position() - from;
    const float d = glm::length(toTarget);
    const Vector3 n = d > 0 ? toTarget / d : Vector3(0, 0, 0);
    const float speed = std::sqrt(d * kGravity);
    // The horizontal part follows the direction to the target; the lift comes from the power alone.
    Vector3 velocity = speed * Vector3(n.x, power / kLift, n.z);

    if (isFirsGoblin) {
        isFirsGoblin = false;
        isDontOffset = true;
    }
    if (isDontOffset) isDontOffset = false;
    else velocity += GetOffset();

    if (weapon) Fire(weapon.Get(), velocity, from, target.Get());
    power = 0;
    if (animator) animator->SetTrigger("AttackVSIdle");
}

Vector3 Enemy::GetOffset() {
    const float x = Random::Range(-kSpread, kSpread);
    const float z = Random::Range(-kSpread, kSpread);
    return Vector3(x, 0, z);
}

// ---------------------------------------------------------------- attack cycle

Routine Enemy::AnimationEnemy(bool isFirstCycle) {
    // Only the first cycle of a skeleton or a boss finds the entrance still on.
    if (isWarn) {
        co_await WaitForSeconds(typeEnemy == TypeEnemy::Skelet ? kWarnSkelet : kWarnOther);
        isWarn = false;
    }
    if (isFirst) co_return;
    if (!isFirstCycle) {
        if (animator) animator->SetTrigger("AttackVSIdle");
        co_await WaitForSeconds(kRest);
    }
    if (isFirst) co_return;
    isAttack = true;
    GetTarget();
    if (isDead) co_return;

    startPosForce = kDragStart;
    newPosForce = kDragStart;
    randomTime = Random::Range(minRandTime, maxRandTime);
    co_await WaitForSeconds(kRest);

    if (isFirst) co_return;
    powerNewForce = static_cast<float>(Random::Range(kGoalMin, kGoalEnd));
    calculatedNewForce = 0;

    // The frame update moves the draw; a goal of 0 is reached at once.
    if (Paused()) co_await WaitUntil([this] { return !Paused(); });
    if (std::fabs(calculatedNewForce) < std::fabs(powerNewForce))
        co_await WaitUntil([this] { return std::fabs(calculatedNewForce) >= std::fabs(powerNewForce); });

    if (isFirst) co_return;
    AttackTarget();
    isAttack = false;

    co_await WaitForSeconds(Random::Range(kRestMin, kRestMax));
    StartRoutine(AnimationEnemy(false));
}

// ---------------------------------------------------------------- laugh

void Enemy::Hahaha() {
    if (isDead) return;
    isHahaha = true;
    Character::Hahaha();
    if (animator) animator->SetTrigger("Hahaha");
    StartRoutine(hah());
    if (SoundController::Instance) SoundController::Instance->PlayHaha();
}

Routine Enemy::hah() {
    // Without a clip of that name the laugh never ends, and the enemy never draws again.
    const std::vector<platform::AnimationClipInfo> clips =
        animator ? animator->animationClips() : std::vector<platform::AnimationClipInfo>{};
    for (const platform::AnimationClipInfo& clip : clips) {
        if (clip.name != "laughting") continue;
        co_await WaitForSeconds(clip.length);
        isHahaha = false;
    }
}

// ---------------------------------------------------------------- death

void Enemy::Dead(Vector3 force, GameObject* partBody) {
    // Once dead, a further call (a kill through the head of a dead enemy) must
    // not count it, pay for it or report it to the spawner again.
    if (isDead) return;
    if (isBoss) DeadBoss(force, partBody);
    else DeadOrdinary(force, partBody);
}

void Enemy::DeadOrdinary(Vector3 force, GameObject* partBody) {
    SpawnManager* spawner = SpawnManager::Instance.Get();
    if (typeEnemy == TypeEnemy::Rider) {
        if (Horse* horse = transform().root().gameObject().GetComponent<Horse>()) horse->FastDead();
        // The body falls on its own, not with the horse.
        transform().SetParent(nullptr, true);
        Character::Dead(force, partBody);
        // A rider never counted as a stage enemy: no KillEnemy.
        if (spawner) {
            spawner->lastSpawnId = idSpawn;
            spawner->DeadHorse = true;
        }
    } else {
        Character::Dead(force, partBody);
        if (spawner) {
            spawner->lastSpawnId = idSpawn;
            spawner->KillEnemy();
        }
    }
    RemoveOwnCollider();
    if (DestroyerCharacter::Instance) DestroyerCharacter::Instance->AddDeadCharacter(&gameObject());
    if (CoinController::Instance) CoinController::Instance->Kill(kCoins);
    if (weapon) weapon->DeadCharacter();
    StopOwnSound();
}

void Enemy::DeadBoss(Vector3 force, GameObject* partBody) {
    if (!isFirst) {
        // The fall: not dead yet, and it can still be hit during the countdown.
        if (TimerBoss::Instance) TimerBoss::Instance->StartTimer(this);
        isFirst = true;
        isAttack = false;
        if (animator) animator->Play(Random::value() >= 0.5f ? "dizzy" : "drunk");
        if (SoundController::Instance) SoundController::Instance->PlayPreFatality();
    } else {
        const float t = TimerBoss::Instance ? TimerBoss::Instance->GetTime() : 0.f;
        Character::Dead(force, partBody);
        if (t <= 0) {
            // The countdown ran out and called this itself: the collapse; the body stays.
            if (animator) animator->SetTrigger("DeadBoss");
            if (CoinController::Instance) CoinController::Instance->Kill(kBossCoins);
            if (weapon) weapon->DeadCharacter();
            RemoveOwnCollider();
            if (DestroyerCharacter::Instance) DestroyerCharacter::Instance->AddDeadCharacter(&gameObject());
            const platform::AudioClipRef drop = soundDropBoss;
            platform::Tween::DelayedCall(kDropSoundDelay, [drop] { platform::SoundManager::PlaySound(drop, 1); }, true);
            platform::Tween::DelayedCall(
                kCollapseVictoryDelay, [] { if (Player::Instance) Player::Instance->HahahaBoss(); }, true);
        } else {
            // A hit landed during the countdown: the fatality.
            if (TimerBoss::Instance) TimerBoss::Instance->Fatality();
            if (SoundController::Instance) SoundController::Instance->PlayFatalityDestroyBoss();
            if (CoinController::Instance) CoinController::Instance->Kill(kBossCoins);
            if (DestroyerCharacter::Instance) DestroyerCharacter::Instance->AddDeadCharacter(&gameObject());
            if (prefabBloodBoss)
                platform::Instantiate(prefabBloodBoss, transform().position() + Vector3(0, kBloodBossHeight, 0),
                                      platform::Quaternion(1, 0, 0, 0));
            // Free-standing: the victory must come after this object is gone.
            platform::Tween::DelayedCall(
                kFatalityVictoryDelay, [] { if (Player::Instance) Player::Instance->HahahaBoss(); }, true);
            platform::Destroy(&gameObject());
        }
    }
    if (Boss::Instance) Boss::Instance->DisableHP();
    StopOwnSound();
}

void Enemy::KillHeadPlayer() {
    StopOwnSound();
    if (Player::Instance) Player::Instance->KillPlayer();
    if (Horse* horse = transform().root().gameObject().GetComponent<Horse>()) horse->KillPlayer();
}

void Enemy::SpawnEnemyBoss() {
    if (SpawnManager::Instance) SpawnManager::Instance->KillEnemy();
}

void Enemy::StopOwnSound() {
    if (auto* source = gameObject().GetComponent<platform::AudioSource>()) source->Stop();
}

void Enemy::RemoveOwnCollider() {
    if (auto* collider = gameObject().GetComponent<platform::Collider>()) platform::Destroy(collider);
}

}  // namespace game
