#include "combat/Skill.h"

#include "enemies/Enemy.h"
#include "enemies/Horse.h"
#include "enemies/SpawnManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/ui/Image.h"

using game::Skill;

ARCHERY_KIND(Skill) {
    kind.Field("prefabSkill_1", &Skill::prefabSkill_1)
        .Field("prefabSkill_2", &Skill::prefabSkill_2)
        .Field("prefabSkill_2_Stan", &Skill::prefabSkill_2_Stan)
        .Field("Skill_1Loader", &Skill::Skill_1Loader)
        .Field("Skill_2Loader", &Skill::Skill_2Loader)
        .Field("timerSkill1", &Skill::timerSkill1)
        .Field("timerSkill2", &Skill::timerSkill2)
        .Field("damage", &Skill::damage)
        .Op("Skill1", &Skill::Skill1)
        .Op("Skill2", &Skill::Skill2);
}

namespace game {

using platform::GameObject;
using platform::Vector3;

namespace {

// Effects of the strike and of the freeze's hits start this far above their target.
const Vector3 kAbove{0, 10, 0};
constexpr float kStrikeDelay = 0.2f;    // from the strike's effect to its blow
constexpr float kEffectLife = 5;        // seconds a strike or hit effect stays
constexpr float kStunLife = 7;          // seconds a stun effect stays (bosses' excepted)
constexpr int kFreezeHits = 3;
constexpr float kFreezeHitGap = 0.2f;   // three hits, each followed by this wait
constexpr float kFreezeHold = 7;        // then this much more: 3 x 0.2 + 7 = 7.6 s frozen

// Steps one cooldown; true while it still runs.
void Cool(bool& cooling, float& timer, float limit, platform::Image* gauge) {
    if (!cooling) return;
    if (timer <= limit) {
        timer += platform::Time::deltaTime();
        // The last step overshoots the limit: the gauge stays full while the skill is ready.
        if (gauge) gauge->fillAmount = timer / limit;
    } else {
        cooling = false;
        timer = 0;
    }
}

void SetAnimationSpeed(GameObject& target, float speed) {
    if (platform::Animator* animator = target.GetComponent<platform::Animator>()) animator->speed = speed;
}

}  // namespace

void Skill::OnUpdate() {
    Cool(isSkill1, timerSkill1, kCooldown1, Skill_1Loader.Get());
    Cool(isSkill2, timerSkill2, kCooldown2, Skill_2Loader.Get());
}

GameObject* Skill::SpawnEffect(const platform::Template& effect, const Vector3& at, float life) {
    if (!effect) return nullptr;
    GameObject* fx = platform::Instantiate(effect, at, effect.rotation());
    if (fx && life > 0) platform::Destroy(fx, life);
    return fx;
}

// ---------------------------------------------------------------- skill 1: the strike

void Skill::Skill1() {
    if (isSkill1) return;
    // Only those alive now: whatever comes later is not struck.
    for (Enemy* enemy : platform::FindObjectsOfType<Enemy>()) {
        if (enemy->isDead) continue;
        SpawnEffect(prefabSkill_1, enemy->transform().position() + kAbove, kEffectLife);
        StartRoutine(Skill_1(&enemy->gameObject()));
        isSkill1 = true;
    }
    for (Horse* horse : platform::FindObjectsOfType<Horse>()) {
        if (horse->Health <= 0) continue;
        isSkill1 = true;
        StartRoutine(Skill_1(&horse->gameObject()));
        SpawnEffect(prefabSkill_1, horse->transform().position() + kAbove, kEffectLife);
    }
}

platform::Routine Skill::Skill_1(platform::Ref<GameObject> enemy) {
    co_await platform::WaitForSeconds(kStrikeDelay);
    if (!enemy) co_return;
    // No death test: an enemy that died meanwhile gets the head effects again (its Dead does nothing twice).
    if (Enemy* target = enemy->GetComponent<Enemy>()) {
        if (SpawnManager::Instance && SpawnManager::Instance->IsBoss) target->Damage(damage, nullptr, nullptr);
        else target->KillPlayer();
    }
    if (Horse* horse = enemy->GetComponent<Horse>()) horse->Dead();
}

// ---------------------------------------------------------------- skill 2: the freeze

void Skill::Skill2() {
    if (isSkill2) return;
    for (Enemy* enemy : platform::FindObjectsOfType<Enemy>()) {
        if (enemy->isDead) continue;
        GameObject* stun = SpawnEffect(prefabSkill_2_Stan, enemy->transform().position(), 0);
        // A boss shows the stun but is not frozen, and does not start the cooldown by itself.
        if (enemy->isBoss) continue;
        enemy->isStan = true;
        SetAnimationSpeed(enemy->gameObject(), 0);
        StartRoutine(Skill_2(&enemy->gameObject()));
        isSkill2 = true;
        if (stun) platform::Destroy(stun, kStunLife);
    }
    for (Horse* horse : platform::FindObjectsOfType<Horse>()) {
        if (horse->Health <= 0) continue;
        // Horses have no stun flag: the stopped animation stops their run.
        SpawnEffect(prefabSkill_2_Stan, horse->transform().position(), kStunLife);
        SetAnimationSpeed(horse->gameObject(), 0);
        StartRoutine(Skill_2(&horse->gameObject()));
        isSkill2 = true;
    }
}

platform::Routine Skill::Skill_2(platform::Ref<GameObject> enemy) {
    for (int hit = 0; hit < kFreezeHits; ++hit) {
        if (enemy) SpawnEffect(prefabSkill_2, enemy->transform.position() + kAbove, kEffectLife);
        co_await platform::WaitForSeconds(kFreezeHitGap);
    }
    co_await platform::WaitForSeconds(kFreezeHold);
    if (!enemy) co_return;
    SetAnimationSpeed(*enemy, 1);
    if (Enemy* target = enemy->GetComponent<Enemy>()) target->isStan = false;
}

}  // namespace game
