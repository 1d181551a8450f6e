#pragma once
// The player's two special attacks, bound to two buttons of the level's
// interface. Skill 1 strikes every living enemy and horse from above: an
// instant kill, or `damage` on a boss stage. Skill 2 freezes every living
// enemy but the boss, and every living horse, for 7.6 s. Each then cools down
// (30 s and 15 s of game time), its gauge filling from empty to full; a skill
// that finds no target starts no cooldown.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/data/Template.h"

namespace platform {
class Image;
}

namespace game {

class Skill : public platform::Component {
public:
    // Cooldown lengths, seconds of game time.
    static constexpr float kCooldown1 = 30;
    static constexpr float kCooldown2 = 15;

    // The strike of skill 1, created 10 units above each target.
    platform::Template prefabSkill_1;
    // The hit of skill 2, three per target, 10 units above it.
    platform::Template prefabSkill_2;
    // The stun of skill 2, one per target, at its feet.
    platform::Template prefabSkill_2_Stan;
    // The cooldown gauges (filled images).
    platform::Ref<platform::Image> Skill_1Loader;
    platform::Ref<platform::Image> Skill_2Loader;

private:
    bool isSkill1 = false;  // cooling down: skill 1 cannot be used
    bool isSkill2 = false;

public:
    // Elapsed cooldown time; the start value is scene data, 0 after each cooldown.
    float timerSkill1 = 0;
    float timerSkill2 = 0;
    // Damage of skill 1 on a boss stage.
    float damage = 0;

    // The skill 1 button.
    void Skill1();
    // The skill 2 button.
    void Skill2();
    // The cooldowns, skill 1 before skill 2.
    void OnUpdate() override;
    // 0.2 s after the strike: a kill (or `damage` on a boss stage) for an enemy, death for a horse.
    platform::Routine Skill_1(platform::Ref<platform::GameObject> enemy);
    // Three hits 0.2 s apart, then 7 s more frozen; then the animation plays on and the stun ends.
    platform::Routine Skill_2(platform::Ref<platform::GameObject> enemy);

    // Read-only views for tests and tools.
    bool coolingDown1() const { return isSkill1; }
    bool coolingDown2() const { return isSkill2; }

private:
    platform::GameObject* SpawnEffect(const platform::Template& effect, const platform::Vector3& at, float life);
};

}  // namespace game
