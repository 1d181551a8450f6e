// Enemy behaviour: the entrances, the attack cycle's timing, the simulated draw
// and the shot it produces, stun and laugh, melee reach, and the deaths of
// ordinary enemies, riders and the boss.
#include "enemies/EnemyScene.h"

#include "combat/Bow.h"
#include "combat/DestroyerCharacter.h"
#include "economy/Data_LoaderController.h"
#include "economy/ShopManager.h"
#include "enemies/Horse.h"
#include "enemies/SpawnManager.h"
#include "enemies/TimerBoss.h"
#include "flow/StatisticController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace platform;
using namespace game;
using namespace enemy_test;
using testing_support::TestWorld;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Each of a cycle's waits may end up to a frame after its time.
constexpr double kSlack = 3 * kFrame + 1e-4;

std::string StateOf(const Enemy& e) {
    auto* a = e.gameObject().GetComponent<Animator>();
    return a ? a->GetCurrentAnimatorStateInfo().name : std::string();
}

// Runs frames until `done` holds or `seconds` have passed; false on timeout.
bool RunUntil(TestWorld& w, double seconds, const std::function<bool()>& done) {
    for (int i = 0; i < static_cast<int>(seconds * 60) + 1; ++i) {
        if (done()) return true;
        w.Frames(1);
    }
    return done();
}

int CountPlays(const std::string& clip) { return static_cast<int>(Audio::Recording()->Plays(clip).size()); }

// ------------------------------------------------------------------ entrances

TEST(EnemyEntrance, EachKindEndsItsEntranceInItsOwnWayAndTime) {
    const float kAny = NAN;
    struct Case {
        const char* tmpl;
        const char* path;        // the Enemy's object inside the template instance
        const char* startState;  // after the first frame (an archer out of its entrance holds the undrawn bow)
        float startY, startScale;
        bool warns;
        float completeAt;        // seconds; < 0: never
    };
    for (const Case& c : {Case{"goblin", "E", "ArcherIdle", 0, 0.85f, false, 1},
                          Case{"skeleton", "E", "SceletUp", -4, 1, true, 2},
                          Case{"samurai", "E", "ArcherIdle", 4, 0, false, 1},
                          Case{"boss", "E", "warn", 0, 1.6f, true, 0},
                          Case{"rider", "E/Rider", "Rider_Idle", kAny, kAny, false, -1},
                          Case{"viking", "E", "VikingMove", 0, 1.1f, false, -1}}) {
        SCOPED_TRACE(c.tmpl);
        TestWorld w;
        ASSERT_EQ(w.Build(Scene(FromTemplate("E", c.tmpl, "[0, 0, 15]"))), "");
        Enemy& e = EnemyAt(w, c.path);
        Record(e);  // no arrows in this test
        w.Frames(1);
        EXPECT_EQ(StateOf(e), c.startState);
        if (!std::isnan(c.startY)) {
            EXPECT_NEAR(e.transform().position().y, c.startY, 1e-4);
        }
        if (!std::isnan(c.startScale)) {
            EXPECT_NEAR(e.transform().localScale().x, c.startScale, 1e-4);
        }
        EXPECT_EQ(e.warning(), c.warns);
        EXPECT_FLOAT_EQ(e.MaxHealth, e.Health);

        if (c.completeAt < 0) {
            w.Seconds(3);
            EXPECT_FALSE(e.isComplete);
            // Melee kinds take their target at the entrance.
            EXPECT_EQ(e.target.Get(), w.Find("Hero/Body"));
            continue;
        }
        if (c.completeAt > 0) {
            w.Seconds(c.completeAt - 0.06);
            EXPECT_FALSE(e.isComplete);
            w.Seconds(0.1);
        }
        EXPECT_TRUE(e.isComplete);
        // Every entrance ends where the enemy was placed, at its own size.
        const float scale = c.tmpl == std::string("goblin") ? 0.85f : (c.tmpl == std::string("boss") ? 1.6f : 1.f);
        EXPECT_NEAR(e.transform().position().y, 0, 1e-4);
        EXPECT_NEAR(e.transform().localScale().x, scale, 1e-4);
    }
}

TEST(EnemyEntrance, TheSamuraiReappearsOnRealTimeButDropsOnGameTime) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(FromTemplate("E", "samurai", "[0, 0, 15]"))), "");
    Enemy& e = EnemyAt(w, "E");
    Record(e);
    w.Frames(1);
    Time::SetTimeScale(0);
    w.Seconds(0.6);
    EXPECT_FLOAT_EQ(e.transform().localScale().x, 1);
    EXPECT_NEAR(e.transform().position().y, 4, 1e-4);
    EXPECT_FALSE(e.isComplete);
    Time::SetTimeScale(1);
    w.Seconds(0.55);
    EXPECT_TRUE(e.isComplete);
    EXPECT_NEAR(e.transform().position().y, 0, 1e-4);
}

TEST(EnemyEntrance, TheBossAnnouncesItselfAndAppearsHalfwayThroughTheAnnouncement) {
    struct Case {
        const char* preClip;  // the announcement, or null for none
        double roarAfter;     // seconds after the start
    };
    // horn.wav lasts 1.6 s.
    for (const Case& c : {Case{"\"@sounds/horn.wav\"", 0.8}, Case{"null", 0}}) {
        SCOPED_TRACE(c.preClip);
        TestWorld w;
        ASSERT_EQ(w.Build(Scene(FromTemplate("E", "boss", "[0, 0, 15]", std::string("\"soundPreSpawnBoss\": ") + c.preClip))), "");
        Record(EnemyAt(w, "E"));
        w.Frames(1);
        const double start = Time::realtimeSinceStartup();
        EXPECT_EQ(CountPlays("horn"), c.roarAfter > 0 ? 1 : 0);
        w.Seconds(1.2);
        const auto roars = Audio::Recording()->Plays("roar");
        ASSERT_EQ(roars.size(), 1u);
        EXPECT_NEAR(roars[0].time - start, c.roarAfter, kFrame + 1e-4);
        EXPECT_FLOAT_EQ(roars[0].volume, 1);
    }
}

TEST(EnemyEntrance, TheVikingStepsOnItsOwnSource) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(FromTemplate("E", "viking", "[0, 0, 15]"))), "");
    w.Frames(1);
    const auto steps = Audio::Recording()->Plays("steps");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].source, "E");
}

// ------------------------------------------------------------------ the attack cycle

TEST(EnemyAttackCycle, FirstShotAfterTheEntranceWaitAndLaterShotsAfterARest) {
    struct Case {
        const char* tmpl;
        double warn;  // the entrance's wait before the first cycle
    };
    for (const Case& c : {Case{"goblin", 0}, Case{"skeleton", 7}, Case{"boss", 3}}) {
        SCOPED_TRACE(c.tmpl);
        TestWorld w;
        ASSERT_EQ(w.Build(Scene(FromTemplate("E", c.tmpl, "[0, 0, 15]"))), "");
        Enemy& e = EnemyAt(w, "E");
        RecordingWeapon& rec = Record(e);
        w.Frames(1);
        const double start = Time::time();
        ASSERT_TRUE(RunUntil(w, 20, [&] { return rec.shots.size() >= 2; }));

        // The draw time comes from the template's range (the defaults 1 to 2.5 s where it sets none).
        const auto& first = rec.shots[0];
        EXPECT_GE(first.drawTime, e.minRandTime);
        EXPECT_LE(first.drawTime, e.maxRandTime);
        const double firstAt = first.time - start;
        EXPECT_GE(firstAt, c.warn + 1 + first.drawTime - 1e-4);
        EXPECT_LE(firstAt, c.warn + 1 + first.drawTime + kSlack);

        // Later: a rest of 1 to 3 s, the rest pose for 1 s, 1 s before the goal, then the draw.
        const auto& second = rec.shots[1];
        const double rest = second.time - first.time - 1 - 1 - second.drawTime;
        EXPECT_GE(rest, 1 - 1e-4);
        EXPECT_LE(rest, 3 + kSlack);
        EXPECT_FALSE(e.warning());
    }
}

// The bare archer of these tests stands 20 units behind the player, its muzzle
// at the height of the player's body: the shot goes straight along +z.
const char* kArcherFields = R"("typeEnemy": "Goblin", "Health": 100)";

TEST(EnemyShot, ADrawGoalOfZeroShootsAtOnceWithoutLift) {
    // Nothing else draws from the run's sequence here: the archer's first draw
    // is its draw time, the second its goal. Pick a seed whose goal is 0.
    uint64_t seed = 0;
    for (uint64_t s = 1; s < 100000 && !seed; ++s) {
        Random::InitState(s);
        Random::Range(1.f, 2.5f);
        if (Random::Range(-600, 100) == 0) seed = s;
    }
    ASSERT_NE(seed, 0u);
    TestWorld::Options o;
    o.seed = seed;
    TestWorld w(o);
    ASSERT_EQ(w.Build(Scene(Bare("E", "[0, 0, -20]", std::string(kArcherFields) + R"(, "isFirsGoblin": true)"))), "");
    Enemy& e = EnemyAt(w, "E");
    RecordingWeapon& rec = Record(e, w.Find("E/Muzzle"));
    w.Frames(1);
    const double start = Time::time();
    ASSERT_TRUE(RunUntil(w, 4, [&] { return !rec.shots.empty(); }));
    EXPECT_EQ(e.drawGoal(), 0);
    EXPECT_NEAR(rec.shots[0].time - start, 1, kFrame + 1e-4);
    EXPECT_EQ(rec.shots[0].power, 0);
    EXPECT_NEAR(rec.shots[0].velocity.x, 0, 1e-4);
    EXPECT_NEAR(rec.shots[0].velocity.y, 0, 1e-4);
    EXPECT_NEAR(rec.shots[0].velocity.z, 14, 1e-4);
}

TEST(EnemyShot, PowerSixtyTwentyUnitsAheadFliesAtZeroFivePointSixFourteen) {
    // The draw's power follows from the random goal and duration frame by
    // frame; try seeds until a first shot has power 60.
    bool found = false;
    for (uint64_t s = 1; s <= 400 && !found; ++s) {
        TestWorld::Options o;
        o.seed = s;
        TestWorld w(o);
        ASSERT_EQ(w.Build(Scene(Bare("E", "[0, 0, -20]", std::string(kArcherFields) + R"(, "isFirsGoblin": true)"))), "");
        RecordingWeapon& rec = Record(EnemyAt(w, "E"), w.Find("E/Muzzle"));
        ASSERT_TRUE(RunUntil(w, 4, [&] { return !rec.shots.empty(); }));
        // The drag point only ever sinks: the power climbs from 50, never below.
        EXPECT_GE(rec.shots[0].power, 50) << "seed " << s;
        EXPECT_LE(rec.shots[0].power, 100) << "seed " << s;
        if (rec.shots[0].power != 60) continue;
        found = true;
        EXPECT_NEAR(rec.shots[0].velocity.x, 0, 1e-4);
        EXPECT_NEAR(rec.shots[0].velocity.y, 5.6f, 1e-4);
        EXPECT_NEAR(rec.shots[0].velocity.z, 14, 1e-4);
        EXPECT_NEAR(glm::distance(rec.shots[0].start, Vector3(0, 1.3f, -20)), 0, 1e-4);
    }
    EXPECT_TRUE(found) << "no seed up to 400 gave a first shot of power 60";
}

TEST(EnemyShot, TheFirstShotOfLevelOneHasNoSpreadLaterShotsDo) {
    for (bool firstGoblin : {true, false}) {
        SCOPED_TRACE(firstGoblin ? "spawned in Level - 1" : "any other stage");
        TestWorld w;
        ASSERT_EQ(w.Build(Scene(Bare("E", "[0, 0, -20]", std::string(kArcherFields) + ", \"isFirsGoblin\": " +
                                                       (firstGoblin ? "true" : "false")))),
                  "");
        Enemy& e = EnemyAt(w, "E");
        RecordingWeapon& rec = Record(e, w.Find("E/Muzzle"));
        ASSERT_TRUE(RunUntil(w, 12, [&] { return rec.shots.size() >= 2; }));
        EXPECT_FALSE(e.isFirsGoblin);
        for (size_t i = 0; i < 2; ++i) {
            const RecordingWeapon::Shot& shot = rec.shots[i];
            // Base velocity for the shot's power: 14 along z, lift 14 x power / 150.
            const Vector3 spread = shot.velocity - Vector3(0, 14 * shot.power / 150, 14);
            EXPECT_NEAR(spread.y, 0, 1e-4);
            EXPECT_LE(std::fabs(spread.x), 3 + 1e-4);
            EXPECT_LE(std::fabs(spread.z), 3 + 1e-4);
            const bool spreadOut = glm::length(spread) > 1e-3f;
            EXPECT_EQ(spreadOut, !(firstGoblin && i == 0)) << "shot " << i;
        }
    }
}

// ------------------------------------------------------------------ freezes

TEST(EnemyDraw, StunAndLaughFreezeTheDrawWhereItIsAndItResumes) {
    struct Case {
        const char* name;
        std::function<void(Enemy&)> freeze;
        std::function<void(Enemy&)> lift;  // null: the freeze lifts by itself
        double lasts;
    };
    const Case cases[] = {
        {"stun", [](Enemy& e) { e.isStan = true; }, [](Enemy& e) { e.isStan = false; }, 0.5},
        // The archers' laugh clip "laughting" lasts 1.2 s.
        {"laugh", [](Enemy& e) { e.Hahaha(); }, nullptr, 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        ASSERT_EQ(w.Build(Scene(FromTemplate("E", "goblin", "[0, 0, 15]"))), "");
        Enemy& e = EnemyAt(w, "E");
        RecordingWeapon& rec = Record(e);
        // Into the draw, a few frames.
        ASSERT_TRUE(RunUntil(w, 4, [&] { return e.drawProgress() != 0; }));
        ASSERT_NE(e.drawGoal(), 0);
        w.Frames(5);
        c.freeze(e);
        const float held = e.drawProgress();
        const float angle = e.aimAngle();
        w.Seconds(c.lasts - 0.1);
        EXPECT_FLOAT_EQ(e.drawProgress(), held);
        EXPECT_FLOAT_EQ(e.aimAngle(), angle);
        EXPECT_TRUE(e.attacking());
        EXPECT_TRUE(rec.shots.empty());
        if (c.lift) c.lift(e);
        w.Seconds(0.2);
        EXPECT_FALSE(e.laughing());
        EXPECT_GT(std::fabs(e.drawProgress()), std::fabs(held));
        ASSERT_TRUE(RunUntil(w, 3, [&] { return !rec.shots.empty(); }));
    }
}

TEST(EnemyDraw, TheSpineBendIsLaidAgainWhenTheBoneWasTurnedAway) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(FromTemplate("E", "goblin", "[0, 0, 15]"))), "");
    Enemy& e = EnemyAt(w, "E");
    Record(e);
    ASSERT_TRUE(e.spineRotationY);
    platform::Transform& bone = e.spineRotationY->transform;
    // Frames whose aim angle stays as it was: the bend kept from the frame before
    // must not hide a bone turned away meanwhile.
    int checked = 0;
    for (int frame = 0; frame < 600 && checked < 3; ++frame) {
        const float angle = e.aimAngle();
        const Quaternion bent = bone.localRotation();
        const bool turnAway = e.attacking() && frame % 2 == 0;
        if (turnAway) bone.SetLocalEulerAngles({33, 0, 0});
        w.Frames(1);
        if (!turnAway || e.aimAngle() != angle || !e.attacking()) continue;
        EXPECT_EQ(bone.localRotation(), bent) << "frame " << frame;
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST(EnemyDraw, TheLaughPlaysItsClipAndAVariantSound) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(FromTemplate("E", "goblin", "[0, 0, 15]"))), "");
    Enemy& e = EnemyAt(w, "E");
    Record(e);
    w.Frames(2);
    e.Hahaha();
    w.Frames(1);
    EXPECT_EQ(StateOf(e), "Laugh");
    EXPECT_EQ(CountPlays("laugh2"), 1);  // the first laugh is never the list's first clip
    // A dead enemy no longer laughs.
    w.Seconds(1.5);
    e.Damage(1000, nullptr, nullptr);
    e.Hahaha();
    EXPECT_FALSE(e.laughing());
}

TEST(EnemyDraw, WithoutALaughClipTheEnemyLaughsForeverAndNeverShootsAgain) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(Bare("E", "[0, 0, -20]", kArcherFields))), "");
    Enemy& e = EnemyAt(w, "E");
    RecordingWeapon& rec = Record(e, w.Find("E/Muzzle"));
    w.Frames(1);
    e.Hahaha();
    w.Seconds(10);
    EXPECT_TRUE(e.laughing());
    EXPECT_TRUE(rec.shots.empty());
}

// ------------------------------------------------------------------ melee

TEST(EnemyMelee, RidersAndVikingsAttackEveryFrameWithinReachAndNeverShoot) {
    struct Case {
        const char* kind;
        const char* controller;
        float reach;
        const char* idle;
        const char* attack;
    };
    for (const Case& c : {Case{"Rider", "rider", 5, "Rider_Idle", "Strike"},
                          Case{"VikingMove", "viking", 4, "VikingMove", "Attack"}}) {
        for (float d : {c.reach, c.reach + 0.01f}) {
            SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(d));
            TestWorld w;
            // The player's body is at (0, 1.3, 0): the enemy stands `d` straight ahead of it.
            ASSERT_EQ(w.Build(Scene(Bare("E", "[0, 1.3, " + std::to_string(d) + "]",
                                         std::string("\"typeEnemy\": \"") + c.kind + R"(", "spineRotationY": "E/Spine")",
                                         std::string(R"({"type": "Animator", "controller": "@anim/)") + c.controller +
                                             ".json\"}"))),
                      "");
            Enemy& e = EnemyAt(w, "E");
            RecordingWeapon& rec = Record(e, w.Find("E/Muzzle"));
            Animator& animator = *e.gameObject().GetComponent<Animator>();
            animator.SetFloat("Speed", 0);  // the viking must not walk into reach
            w.Frames(1);
            const bool inReach = d <= c.reach;
            for (int frame = 0; frame < 3; ++frame) {
                // Back to the idle pose; the trigger set again this frame starts the attack again.
                animator.Play(c.idle, 0, 0);
                w.Frames(1);
                EXPECT_EQ(StateOf(e), inReach ? c.attack : c.idle) << "frame " << frame;
            }
            w.Seconds(5);
            EXPECT_TRUE(rec.shots.empty());
            EXPECT_EQ(w.Find("E/Spine")->transform.localRotation(), Quaternion(1, 0, 0, 0));
        }
    }
}

TEST(EnemyMelee, TheBlowOfTheAttackAnimationKillsThePlayer) {
    TestWorld w;
    // The viking walks in from 6 units and swings when within 4.
    ASSERT_EQ(w.Build(Scene(FromTemplate("E", "viking", "[0, 0, 6]"))), "");
    Player& player = *Player::Instance;
    ASSERT_TRUE(RunUntil(w, 6, [&] { return player.isDead; }));
    EXPECT_LE(glm::distance(EnemyAt(w, "E").transform().position(), w.Find("Hero/Body")->transform.position()), 4.1f);
}

TEST(EnemyMelee, ARiderKillingThePlayerStopsItsHorse) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(FromTemplate("E", "rider", "[0, 0, 15]"))), "");
    w.Frames(1);
    Animator& horse = *w.Find("E")->GetComponent<Animator>();
    horse.SetFloat("Vertical", 1.5f);
    EnemyAt(w, "E/Rider").KillHeadPlayer();
    EXPECT_TRUE(Player::Instance->isDead);
    EXPECT_FLOAT_EQ(horse.GetFloat("Vertical"), 0);
}

// ------------------------------------------------------------------ deaths

TEST(EnemyDeath, AnOrdinaryEnemyReportsPaysAndJoinsTheBodiesOnce) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(FromTemplate("E", "goblin", "[0, 0, 15]", "\"idSpawn\": 3"))), "");
    Enemy& e = EnemyAt(w, "E");
    SpawnManager& spawner = *SpawnManager::Instance;
    spawner.SetEnemiesLeft(3);
    w.Frames(2);
    ASSERT_NE(e.gameObject().GetComponent<Collider>(), nullptr);

    Strike(w, "E/Spine/Chest/Body", 1000);
    ASSERT_TRUE(e.isDead);
    EXPECT_EQ(spawner.lastSpawnId, 3);
    EXPECT_EQ(spawner.enemiesLeft(), 2);
    EXPECT_FALSE(spawner.DeadHorse);
    EXPECT_TRUE(dynamic_cast<Bow*>(e.weapon.Get())->holderDead());
    w.Frames(1);
    EXPECT_EQ(e.gameObject().GetComponent<Collider>(), nullptr);  // the tap collider went
    ASSERT_EQ(DestroyerCharacter::Instance->DeadCharacters.size(), 1u);
    EXPECT_EQ(DestroyerCharacter::Instance->DeadCharacters[0].Get(), &e.gameObject());
    EXPECT_EQ(ShopManager::Instance->GetCoin(), 100);
    EXPECT_EQ(Data_LoaderController::GetInt("Coin"), 100);
    EXPECT_EQ(StatisticController::Instance->coin, 100);
    EXPECT_EQ(StatisticController::Instance->kill, 1);
    EXPECT_EQ(w.Find("Canvas/Coins")->GetComponent<Text>()->text, "100");

    // A kill through the head of the dead enemy repeats the head effects only.
    e.KillPlayer();
    EXPECT_EQ(spawner.enemiesLeft(), 2);
    EXPECT_EQ(ShopManager::Instance->GetCoin(), 100);
    EXPECT_EQ(StatisticController::Instance->kill, 1);

    // The animation event of a boss's summons counts one enemy off the stage.
    e.SpawnEnemyBoss();
    EXPECT_EQ(spawner.enemiesLeft(), 1);
}

TEST(EnemyDeath, AKilledRiderTakesItsHorseButNotTheStageCount) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(FromTemplate("E", "rider", "[0, 0, 15]"))), "");
    SpawnManager& spawner = *SpawnManager::Instance;
    spawner.SetEnemiesLeft(3);
    Enemy& rider = EnemyAt(w, "E/Rider");
    rider.idSpawn = 1;
    w.Frames(2);
    GameObject& horse = *w.Find("E");

    Strike(w, "E/Rider/Spine/Chest/Body", 1000);
    ASSERT_TRUE(rider.isDead);
    EXPECT_EQ(spawner.lastSpawnId, 1);
    EXPECT_TRUE(spawner.DeadHorse);
    EXPECT_EQ(spawner.enemiesLeft(), 3);
    EXPECT_EQ(rider.transform().parent(), nullptr);
    w.Frames(1);
    EXPECT_EQ(horse.GetComponent<Horse>(), nullptr);
    EXPECT_EQ(horse.GetComponent<Collider>(), nullptr);
    EXPECT_EQ(horse.GetComponent<Animator>()->GetInteger("State"), 10);
    const auto& bodies = DestroyerCharacter::Instance->DeadCharacters;
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0].Get(), &horse);
    EXPECT_EQ(bodies[1].Get(), &rider.gameObject());
    // 100 for the horse and 100 for the rider.
    EXPECT_EQ(ShopManager::Instance->GetCoin(), 200);
}

TEST(EnemyDeath, TheBossFallsThenDiesByFatalityOrCollapse) {
    for (bool hitInTime : {true, false}) {
        SCOPED_TRACE(hitInTime ? "fatality" : "collapse");
        TestWorld w;
        ASSERT_EQ(w.Build(Scene(FromTemplate("E", "boss", "[0, 0, 15]"))), "");
        Enemy& boss = EnemyAt(w, "E");
        Record(boss);
        SpawnManager::Instance->SetEnemiesLeft(1);
        w.Frames(2);
        TimerBoss& timer = *TimerBoss::Instance;
        Text& label = *w.Find("Canvas/KillHim")->GetComponent<Text>();

        // The fall: not dead yet, and no coins.
        Strike(w, "E/Spine/Chest/Body", boss.Health);
        EXPECT_FALSE(boss.isDead);
        EXPECT_TRUE(boss.fallen());
        EXPECT_FALSE(boss.attacking());
        EXPECT_TRUE(timer.running());
        EXPECT_FALSE(w.Find("Canvas/BossHp")->activeSelf());
        EXPECT_EQ(CountPlays("dizzy"), 1);
        EXPECT_EQ(ShopManager::Instance->GetCoin(), 0);
        w.Frames(1);
        const std::string pose = StateOf(boss);
        EXPECT_TRUE(pose == "dizzy" || pose == "drunk") << pose;
        EXPECT_TRUE(w.Find("Canvas/KillHim")->activeSelf());
        EXPECT_EQ(label.text, "Kill Him\n5");
        w.Frames(31);  // 4.48 s left: rounds to 4
        EXPECT_EQ(label.text, "Kill Him\n4");

        if (hitInTime) {
            w.Seconds(1);
            Strike(w, "E/Spine/Chest/Body", 10);
            EXPECT_TRUE(boss.isDead);
            EXPECT_FALSE(timer.running());
            EXPECT_FALSE(w.Find("Canvas/KillHim")->activeSelf());
            EXPECT_TRUE(w.Find("Canvas/Fatality")->activeSelf());
            EXPECT_EQ(CountPlays("fatality"), 1);
            EXPECT_EQ(CountPlays("splat"), 1);
            ASSERT_EQ(DestroyerCharacter::Instance->DeadCharacters.size(), 1u);
            GameObject* blood = w.Find("BloodBoss");
            ASSERT_NE(blood, nullptr);
            EXPECT_NEAR(glm::distance(blood->transform.position(), Vector3(0, 3, 15)), 0, 1e-3);
            w.Frames(1);
            EXPECT_EQ(w.Find("E"), nullptr);
            // The player's victory 3 s after the burst.
            w.Seconds(2.8);
            EXPECT_FALSE(Player::Instance->laughing());
            w.Seconds(0.3);
            EXPECT_TRUE(Player::Instance->laughing());
        } else {
            w.Seconds(4.4);
            EXPECT_FALSE(boss.isDead);
            ASSERT_TRUE(RunUntil(w, 0.2, [&] { return boss.isDead; }));
            const double collapse = Time::realtimeSinceStartup();
            EXPECT_FALSE(w.Find("Canvas/KillHim")->activeSelf());
            EXPECT_FALSE(w.Find("Canvas/Fatality")->activeSelf());
            EXPECT_EQ(CountPlays("splat"), 0);
            w.Frames(1);
            EXPECT_EQ(StateOf(boss), "DeadBoss");
            EXPECT_EQ(boss.gameObject().GetComponent<Collider>(), nullptr);
            ASSERT_EQ(DestroyerCharacter::Instance->DeadCharacters.size(), 1u);
            EXPECT_EQ(DestroyerCharacter::Instance->DeadCharacters[0].Get(), &boss.gameObject());
            // A later hit finds it dead.
            Strike(w, "E/Spine/Chest/Body", 10);
            w.Seconds(3.2);
            const auto slams = Audio::Recording()->Plays("slam");
            ASSERT_EQ(slams.size(), 1u);
            EXPECT_NEAR(slams[0].time - collapse, 3, kSlack);
            EXPECT_FALSE(Player::Instance->laughing());
            w.Seconds(2.4);
            EXPECT_TRUE(Player::Instance->laughing());
            EXPECT_NE(w.Find("E"), nullptr);  // the body stays
        }
        // Either way: 300 coins once, the player healed to the boss's strength, the stage count untouched.
        EXPECT_EQ(ShopManager::Instance->GetCoin(), 300);
        EXPECT_FLOAT_EQ(Player::Instance->Health, 400);
        EXPECT_EQ(SpawnManager::Instance->enemiesLeft(), 1);
    }
}

}  // namespace

namespace {

TEST(BossCountdown, AnExactHalfSecondLeftGoesToTheEvenNeighbour) {
    // Half-second frames land the countdown on exact halves: 4.5, 3.5, ... 0.5.
    TestWorld::Options o;
    o.frameTime = 0.5f;
    TestWorld w(o);
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "KillHim", "components": [{"type": "ScreenRect"}, {"type": "Text"}]}]},
        {"name": "Timer", "components": [{"type": "TimerBoss", "timer": "Canvas/KillHim"}]}]})"),
              "");
    w.Frames(1);
    TimerBoss::Instance->StartTimer(nullptr);
    const Text& label = *w.Find("Canvas/KillHim")->GetComponent<Text>();
    for (const char* shown : {"4", "4", "4", "3", "2", "2", "2", "1", "0"}) {
        w.Frames(1);
        EXPECT_EQ(label.text, std::string("Kill Him\n") + shown) << TimerBoss::Instance->GetTime();
    }
}

}  // namespace
