// The two skills from the level's own skill buttons: the strike kills every
// living enemy and horse 0.2 s after its effect (damage on a boss stage), the
// freeze holds every living enemy but the boss, and every living horse, for
// 7.6 s; each cools down with its gauge filling, only when it found a target,
// and pausing stops both the cooldowns and the routines.
#include "enemies/EnemyScene.h"

#include "combat/Skill.h"
#include "enemies/Horse.h"
#include "enemies/SpawnManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/data/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenRect.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;
using namespace enemy_test;
using testing_support::TestWorld;

namespace {

// The game's own skill buttons, gauges and effects.
std::string WithSkills(const std::string& extra) {
    return Scene(std::string(R"({"name": "Skills", "template": "@templates/ui/skills"})") +
                 (extra.empty() ? "" : "," + extra));
}

Skill& Skills(TestWorld& w) { return *w.Find("Skills")->GetComponent<Skill>(); }
Image& Gauge(TestWorld& w, int skill) {
    return *w.Find("Skills/Skill" + std::to_string(skill) + "/Gauge")->GetComponent<Image>();
}

// Live objects named `name`, with their positions.
std::vector<Vector3> Effects(TestWorld& w, const std::string& name) {
    std::vector<Vector3> at;
    for (auto& o : w.world().objects())
        if (o->Alive() && o->name == name) at.push_back(o->transform.position());
    return at;
}

float AnimationSpeed(TestWorld& w, const std::string& path) { return w.Find(path)->GetComponent<Animator>()->speed; }

// A tap on a skill button, as a finger gives it.
void TapButton(TestWorld& w, int skill) {
    const Vector2 at = w.Find("Skills/Skill" + std::to_string(skill))->GetComponent<ScreenRect>()->screenRect().center();
    w.Tap(1, at.x, at.y);
}

TEST(Skills, WithNoLivingTargetNeitherSkillDoesAnythingNorStartsItsCooldown) {
    TestWorld w;
    ASSERT_EQ(w.Build(WithSkills(FromTemplate("Dead", "goblin", "[0, 0, 12]", "\"isDead\": true") + "," +
                                 FromTemplate("Rider", "rider", "[3, 0, 15]"))),
              "");
    w.Find("Rider")->GetComponent<Horse>()->Health = 0;
    EnemyAt(w, "Rider/Rider").isDead = true;
    w.Frames(1);
    Skill& skill = Skills(w);
    skill.Skill1();
    skill.Skill2();
    w.Seconds(1);
    EXPECT_FALSE(skill.coolingDown1());
    EXPECT_FALSE(skill.coolingDown2());
    EXPECT_FLOAT_EQ(skill.timerSkill1, 0);
    EXPECT_FLOAT_EQ(Gauge(w, 1).fillAmount, 1);
    for (const char* effect : {"SkillStrike", "SkillStun", "SkillFreezeHit"}) EXPECT_TRUE(Effects(w, effect).empty()) << effect;
}

TEST(Skills, TheStrikeKillsEveryLivingEnemyAndHorseHeadFirstAndCoolsDownThirtySeconds) {
    TestWorld w;
    ASSERT_EQ(w.Build(WithSkills(FromTemplate("A", "goblin", "[-3, 0, 12]") + "," + FromTemplate("B", "goblin", "[2, 0, 14]") +
                                 "," + FromTemplate("Rider", "rider", "[5, 0, 18]"))),
              "");
    w.Frames(1);
    Enemy& rider = EnemyAt(w, "Rider/Rider");  // falls off the horse at its death
    TapButton(w, 1);
    Skill& skill = Skills(w);
    ASSERT_TRUE(skill.coolingDown1()) << "the button is bound to Skill1";
    // One strike 10 units above each of the two goblins, the rider and the horse.
    Ref<Horse> horse = w.Find("Rider")->GetComponent<Horse>();
    const std::vector<Vector3> strikes = Effects(w, "SkillStrike");
    ASSERT_EQ(strikes.size(), 4u);
    EXPECT_EQ(strikes[0], w.Find("A")->transform.position() + Vector3(0, 10, 0));
    // The horse has galloped on for a frame since.
    EXPECT_LT(glm::distance(strikes[3], w.Find("Rider")->transform.position() + Vector3(0, 10, 0)), 0.3f);

    // A goblin that arrives after the press is not struck, and a second press in the cooldown does nothing.
    const Template goblin = [] {
        Template t;
        std::string error;
        EXPECT_TRUE(data::LoadTemplate("@templates/enemies/goblin", t, error)) << error;
        return t;
    }();
    GameObject* late = Instantiate(goblin, Vector3(0, 0, 20), goblin.rotation());
    skill.Skill1();
    EXPECT_EQ(Effects(w, "SkillStrike").size(), 4u);

    w.Seconds(0.25);
    for (const char* name : {"A", "B"}) {
        EXPECT_TRUE(EnemyAt(w, name).isDead) << name;
        EXPECT_FALSE(w.Find(std::string(name) + "/Spine/Chest/Head")->activeSelf()) << name << ": the head broke off";
    }
    EXPECT_TRUE(rider.isDead);
    EXPECT_TRUE(horse.Get() == nullptr) << "the dead horse's component goes";
    EXPECT_FALSE(late->GetComponent<Enemy>()->isDead);

    // The gauge fills over 30 s and stays full once the skill is ready again.
    w.Seconds(14.75);
    EXPECT_NEAR(Gauge(w, 1).fillAmount, 0.5f, 0.01f);
    EXPECT_TRUE(Effects(w, "SkillStrike").empty()) << "each strike goes after 5 s";
    w.Seconds(15.2);
    EXPECT_FALSE(skill.coolingDown1());
    EXPECT_FLOAT_EQ(skill.timerSkill1, 0);
    EXPECT_FLOAT_EQ(Gauge(w, 1).fillAmount, 1);
    skill.Skill1();
    EXPECT_EQ(Effects(w, "SkillStrike").size(), 1u) << "ready again: only the late goblin is left";
}

TEST(Skills, AnEnemyKilledDuringTheStrikesDelayStillLosesItsHead) {
    TestWorld w;
    ASSERT_EQ(w.Build(WithSkills(FromTemplate("Goblin", "goblin", "[0, 0, 12]"))), "");
    w.Frames(1);
    Skills(w).Skill1();
    Enemy& goblin = EnemyAt(w, "Goblin");
    Strike(w, "Goblin/Spine/Chest/Body", 1000);  // an arrow in the body kills it, head still on
    ASSERT_TRUE(goblin.isDead);
    EXPECT_TRUE(w.Find("Goblin/Spine/Chest/Head")->activeSelf());
    w.Seconds(0.25);
    EXPECT_FALSE(w.Find("Goblin/Spine/Chest/Head")->activeSelf());
    EXPECT_EQ(Effects(w, "Goblin_Head").size(), 1u) << "the broken-off head";
}

TEST(Skills, OnABossStageTheStrikeDealsItsDamageAndAKillThroughItLosesTheHead) {
    TestWorld w;
    ASSERT_EQ(w.Build(WithSkills(FromTemplate("Strong", "goblin", "[-3, 0, 12]") + "," +
                                 FromTemplate("Weak", "goblin", "[0, 0, 12]", "\"Health\": 30") + "," +
                                 FromTemplate("Boss", "boss", "[3, 0, 16]"))),
              "");
    w.Frames(1);
    SpawnManager::Instance->IsBoss = true;
    Skills(w).Skill1();
    w.Seconds(0.25);
    EXPECT_FLOAT_EQ(EnemyAt(w, "Strong").Health, 50);
    EXPECT_FALSE(EnemyAt(w, "Strong").isDead);
    EXPECT_FLOAT_EQ(EnemyAt(w, "Boss").Health, 350);
    Enemy& weak = EnemyAt(w, "Weak");
    EXPECT_TRUE(weak.isDead);
    EXPECT_FALSE(w.Find("Weak/Spine/Chest/Head")->activeSelf());
}

TEST(Skills, TheFreezeHoldsEnemiesAndHorsesForSevenPointSixSecondsButNotTheBoss) {
    TestWorld w;
    ASSERT_EQ(w.Build(WithSkills(FromTemplate("Goblin", "goblin", "[-3, 0, 12]") + "," +
                                 FromTemplate("Boss", "boss", "[3, 0, 16]") + "," +
                                 FromTemplate("Rider", "rider", "[6, 0, 18]"))),
              "");
    w.Frames(1);
    TapButton(w, 2);
    Skill& skill = Skills(w);
    ASSERT_TRUE(skill.coolingDown2());
    // A stun at the feet of every living target, the boss's included.
    EXPECT_EQ(Effects(w, "SkillStun").size(), 4u);
    Enemy& goblin = EnemyAt(w, "Goblin");
    Enemy& boss = EnemyAt(w, "Boss");
    EXPECT_TRUE(goblin.isStan);
    EXPECT_TRUE(EnemyAt(w, "Rider/Rider").isStan);
    EXPECT_FALSE(boss.isStan);
    EXPECT_FLOAT_EQ(AnimationSpeed(w, "Goblin"), 0);
    EXPECT_FLOAT_EQ(AnimationSpeed(w, "Rider"), 0) << "the horse stops";
    EXPECT_FLOAT_EQ(AnimationSpeed(w, "Boss"), 1);

    // Three hits 10 units above each frozen target (goblin, rider, horse), none above the boss.
    w.Seconds(0.6);
    const std::vector<Vector3> hits = Effects(w, "SkillFreezeHit");
    EXPECT_EQ(hits.size(), 9u);
    for (const Vector3& at : hits) EXPECT_NE(at, boss.transform().position() + Vector3(0, 10, 0));

    // Frozen until 7.6 s; the stuns go after 7 s, except the boss's, which is given no removal delay
    // and melts away by itself a second later.
    w.Seconds(6.8);
    EXPECT_TRUE(goblin.isStan);
    ASSERT_EQ(Effects(w, "SkillStun").size(), 1u);
    EXPECT_EQ(Effects(w, "SkillStun")[0], boss.transform().position());
    w.Seconds(0.3);
    EXPECT_FALSE(goblin.isStan);
    EXPECT_FALSE(EnemyAt(w, "Rider/Rider").isStan);
    EXPECT_FLOAT_EQ(AnimationSpeed(w, "Goblin"), 1);
    EXPECT_FLOAT_EQ(AnimationSpeed(w, "Rider"), 1);

    w.Seconds(0.6);
    EXPECT_TRUE(Effects(w, "SkillStun").empty());

    // 15 s of cooldown, then full and ready.
    EXPECT_TRUE(skill.coolingDown2());
    w.Seconds(6.9);
    EXPECT_FALSE(skill.coolingDown2());
    EXPECT_FLOAT_EQ(Gauge(w, 2).fillAmount, 1);
}

TEST(Skills, ABossAloneShowsTheStunButIsNotFrozenAndStartsNoCooldown) {
    TestWorld w;
    ASSERT_EQ(w.Build(WithSkills(FromTemplate("Boss", "boss", "[3, 0, 16]"))), "");
    w.Frames(1);
    Skills(w).Skill2();
    EXPECT_EQ(Effects(w, "SkillStun").size(), 1u);
    EXPECT_FALSE(EnemyAt(w, "Boss").isStan);
    EXPECT_FALSE(Skills(w).coolingDown2());
    w.Seconds(1);
    EXPECT_TRUE(Effects(w, "SkillFreezeHit").empty());
}

TEST(Skills, PauseStopsTheCooldownsAndTheFreeze) {
    TestWorld w;
    ASSERT_EQ(w.Build(WithSkills(FromTemplate("Goblin", "goblin", "[-3, 0, 12]") + "," +
                                 FromTemplate("Other", "goblin", "[3, 0, 12]"))),
              "");
    w.Frames(1);
    Skill& skill = Skills(w);
    skill.Skill2();
    w.Seconds(2);
    const float timer = skill.timerSkill2;
    Time::SetTimeScale(0);
    w.Seconds(10);
    EXPECT_FLOAT_EQ(skill.timerSkill2, timer);
    EXPECT_TRUE(EnemyAt(w, "Goblin").isStan) << "still frozen after 12 s of real time";
    // A strike pressed in the pause lands only when the game goes on.
    skill.Skill1();
    w.Seconds(1);
    EXPECT_FALSE(EnemyAt(w, "Goblin").isDead);
    Time::SetTimeScale(1);
    w.Seconds(0.25);
    EXPECT_TRUE(EnemyAt(w, "Goblin").isDead);
    // 7.6 s of game time frozen in all: 2.25 s so far.
    w.Seconds(5.2);
    EXPECT_TRUE(EnemyAt(w, "Other").isStan);
    w.Seconds(0.3);
    EXPECT_FALSE(EnemyAt(w, "Other").isStan);
}

}  // namespace
