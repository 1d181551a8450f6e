// The stage spawner: a world's stages run in order, one pass each; the counter
// stored after the boss stage resumes a later visit; the last pass records the
// world complete and loads the next level. Spawn-point draws, the horse
// tutorial's wait, riders that never hold a stage, and the stage table's load
// checks.
#include "economy/Data_LoaderController.h"
#include "enemies/Enemy.h"
#include "enemies/Horse.h"
#include "enemies/SpawnManager.h"
#include "platform/analytics/AnalyticsSink.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"
#include "support/ArcheryBinary.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using game::Enemy;
using game::SpawnManager;
using platform::SceneManager;
using platform::Vector3;
using testing_support::TestWorld;
using Store = game::Data_LoaderController;

namespace {

// A data folder of the tests' own. Its Skelet and Goblin worlds are short, five stages each, so
// whole worlds can be played by stepping time.
const std::string kData = std::string(ARCHERY_TESTS_DIR) + "/enemies/data";

// The seed fixes the random draws of a world, so a test repeats exactly. Loops over cases call
// this anew to start each one from a world of its own.
std::unique_ptr<TestWorld> Launch(uint64_t seed = 1) {
    TestWorld::Options o;
    o.dataDir = kData;
    o.seed = seed;
    return std::make_unique<TestWorld>(o);
}

// Valid only after a scene with a spawner has loaded. A refused load leaves Instance empty, so
// that test checks Instance itself.
SpawnManager& Spawner() { return *SpawnManager::Instance; }

// Riders are Enemy objects too and are included here, although they do not count in enemiesLeft().
// Their horses are not.
std::vector<Enemy*> Living() {
    std::vector<Enemy*> out;
    for (Enemy* e : platform::FindObjectsOfType<Enemy>())
        if (!e->isDead) out.push_back(e);
    return out;
}

// Kills every living enemy of the stage; a boss falls, then collapses.
void KillAll() {
    // Living() returns a copy of the list, so the deaths inside the loop cannot disturb the
    // iteration. A boss needs the second call because the first only makes it fall.
    for (Enemy* e : Living()) {
        e->Dead(Vector3(0), nullptr);
        if (e->isBoss) e->Dead(Vector3(0), nullptr);
    }
}

// Gives an empty string when the scene has no Text, which is the normal result for the inline
// scenes below.
std::string Label() {
    auto* text = platform::World::Current().FindObjectOfType<platform::Text>();
    return text ? text->text : "";
}

// One spawner in an inline scene: points A0..A(n-1), V0, V1, R0, R1, and `levels` as the stage table.
std::string SpawnerScene(int archerPoints, const std::string& levels, const std::string& extraFields = "") {
    // Each point ends with a comma because V0 follows in the same array, while the path list puts
    // commas only between entries. Two points give A0 at x = 0 and A1 at x = 2, listed as
    // "Points/A0", "Points/A1".
    std::string points, list;
    for (int i = 0; i < archerPoints; ++i) {
        points += R"({"name": "A)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i * 2) + ", 0, 10]},";
        list += std::string(i ? ", " : "") + "\"Points/A" + std::to_string(i) + "\"";
    }
    // `extraFields` is pasted in just before "Levels", so a caller that passes any must end it
    // with its own comma.
    return R"({"objects": [
      {"name": "Points", "children": [)" + points + R"(
        {"name": "V0", "position": [0, 0, 20]}, {"name": "V1", "position": [4, 0, 20]},
        {"name": "R0", "position": [-9, 0, 25]}, {"name": "R1", "position": [9, 0, 25]},
        {"name": "HorsePoint", "position": [0, 0, 18]}]},
      {"name": "SpawnManager", "components": [{"type": "SpawnManager", "SpawnPoints": [)" + list + R"(],
        "SpawnPointsViking": ["Points/V0", "Points/V1"], "SpawnPointsRider": ["Points/R0", "Points/R1"],
        "Horse": "@templates/rider", "PosSpawnHorse": "Points/HorsePoint", )" + extraFields + R"(
        "Levels": )" + levels + "}]}]}";
}

// The flag, not the template, decides which kind of point an entry is placed on. An entry with
// none of the flags creates nothing, as a later test shows.
const char* kArcher = R"({"prefabEnemy": "@templates/archer", "isArcher": true, "Health": 40})";
const char* kViking = R"({"prefabEnemy": "@templates/viking", "isViking": true, "Health": 60})";
const char* kRider = R"({"prefabEnemy": "@templates/rider", "isRider": true, "speed": 3})";

// The entries are joined as plain text, so one string may itself hold several entries separated by
// commas; the crowded stage below relies on this.
std::string Stage(const std::string& name, const std::vector<std::string>& entries) {
    std::string list;
    for (const std::string& e : entries) list += (list.empty() ? "" : ", ") + e;
    return R"({"nameLevel": ")" + name + R"(", "EnemyLevels": [)" + list + "]}";
}

std::string Table(const std::vector<std::string>& stages) {
    std::string list;
    for (const std::string& s : stages) list += (list.empty() ? "" : ", ") + s;
    return "[" + list + "]";
}

// Each turn of the loop starts with nobody left to kill, so the 1.5 s wait before the next pass
// runs from there. Stage 4 is the boss's and needs one more step than the others to end.
TEST(Stages, AFreshWorldRunsEveryStageStoresTheCounterAfterItsBossAndLoadsTheNextLevel) {
    auto w = Launch();
    w->LoadScene("Skelet");
    w->Frames(1);
    EXPECT_EQ(Label(), "Stage 1") << "the label shows the first stage before its pass";
    // Enemies alive after each stage's pass. They are compared with enemiesLeft() too, which works
    // because no stage here has a rider.
    const size_t expected[] = {1, 2, 1, 1, 1};
    for (int stage = 1; stage <= 5; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        // Checks both sides of the 1.5 s wait: at 1.4 s nothing has spawned, and at 1.6 s the
        // stage is there.
        w->Seconds(1.4);
        EXPECT_TRUE(Living().empty()) << "a pass waits 1.5 s";
        w->Seconds(0.2);
        EXPECT_EQ(Label(), "Stage " + std::to_string(stage));
        if (stage == 1) {
            // The label flashes orange over 1 s, then goes back to white over 0.5 s.
            platform::Text& label = *platform::World::Current().FindObjectOfType<platform::Text>();
            // The pass ran about 0.1 s before this point, so 0.9 s more lands at the peak of the
            // flash, with green at 161/255 = 0.63 and blue at 0. Another 0.6 s covers the 0.5 s
            // fade back to white.
            w->Seconds(0.9);
            EXPECT_NEAR(label.color.g, 161.f / 255, 0.05);
            EXPECT_NEAR(label.color.b, 0, 0.05);
            w->Seconds(0.6);
            EXPECT_NEAR(label.color.g, 1, 1e-3);
            EXPECT_NEAR(label.color.b, 1, 1e-3);
        }
        EXPECT_EQ(Spawner().stageCounter(), stage);
        ASSERT_EQ(Living().size(), expected[stage - 1]);
        EXPECT_EQ(Spawner().enemiesLeft(), static_cast<int>(expected[stage - 1]));
        // Also checks that the flag is cleared again for stage 5.
        EXPECT_EQ(Spawner().IsBoss, stage == 4);
        KillAll();
        if (stage == 4) {
            // The boss stage ends only at the stage-complete screen's continue.
            EXPECT_EQ(Spawner().enemiesLeft(), 1);
            // Twice the length of a pass's wait, so a next stage would have started by now if the
            // boss's collapse had ended this one.
            w->Seconds(3);
            EXPECT_EQ(Spawner().stageCounter(), 4);
            EXPECT_FALSE(Store::HasKey("Skelet_BossComplete"));
            // Stands in for the continue button: it takes the count from 1 to 0, and the next turn
            // of the loop then finds the following pass on its usual timing.
            Spawner().KillEnemy();
        }
        if (stage == 5) {
            EXPECT_EQ(Store::GetInt("Skelet_BossComplete"), 5) << "stored by the pass after the boss stage";
        }
    }
    // Drops the events of the stages played so far, so the last event checked below must come from
    // the end of the world. The wait then lets the pass after stage 5 run.
    platform::AnalyticsSink::Clear();
    w->Seconds(1.6);
    EXPECT_TRUE(Store::GetBool("Skelet_Complete"));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Samurai");
    ASSERT_FALSE(platform::AnalyticsSink::Events().empty());
    EXPECT_EQ(platform::AnalyticsSink::Events().back().value, "Samurai");
}

// The stored number goes in before the scene loads. The test then follows it through three
// results: the stages marked as done, the counter, and what the first pass does with them.
TEST(Stages, AStoredCounterResumesTheWorldPastTheStagesItCovers) {
    struct Case {
        const char* scene;
        int stored;
        int marked;            // stages restored as done ("index" lines)
        const char* firstRun;  // the stage the first pass runs; empty: the world ends
    };
    const Case cases[] = {
        {"Skelet", 5, 5, ""},
        {"Goblin", 5, 4, "Stage 5"},     // Goblin's counter covers one stage fewer
        {"Skelet", 9, 5, ""},            // more than the world has: every stage, and the world ends
        {"Skelet", 2147483647, 5, ""},   // even at the int limit, where one more would wrap round
        {"Goblin", 0, 0, "Stage 1"},     // less than none: a fresh start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " with " + std::to_string(c.stored));
        auto w = Launch();
        Store::SetInt(std::string(c.scene) + "_BossComplete", c.stored);
        w->LoadScene(c.scene);
        w->Frames(1);
        // Each restored stage must log its line exactly once and the others not at all. With 4
        // marked, index0 to index3 appear and index4 does not.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(w->CountLogged("index" + std::to_string(i)), i < c.marked ? 1 : 0) << i;
        // Goblin's 5 becomes 4, and its 0 would become -1 but is held at 0. The counter is not cut
        // to the number of stages: a stored 9 stays 9 although only five are marked.
        EXPECT_EQ(Spawner().stageCounter(), std::max(0, c.stored - (std::string(c.scene) == "Goblin" ? 1 : 0)));
        w->Seconds(1.6);
        if (*c.firstRun) {
            EXPECT_EQ(Label(), c.firstRun);
            EXPECT_EQ(Living().size(), 1u);
            EXPECT_EQ(SceneManager::GetActiveSceneName(), c.scene);
        } else {
            EXPECT_TRUE(Living().empty());
            EXPECT_TRUE(Store::GetBool(std::string(c.scene) + "_Complete"));
            // Only the Skelet cases end their world here, so the next level is the same for all of
            // them.
            EXPECT_EQ(SceneManager::GetActiveSceneName(), "Samurai");
        }
    }
}

TEST(Stages, TheLastWorldFinishedStartsOverInsteadOfLoadingItselfForEver) {
    auto w = Launch();
    for (const char* level : {"Goblin", "Skelet", "Samurai"}) Store::SetBool(std::string(level) + "_Complete", true);
    // Goblin's counter covers one stage fewer than its number, so 6 stands for all five stages.
    Store::SetInt("Goblin_BossComplete", 6);  // every stage done: the first pass ends the world
    w->LoadScene("Goblin");
    w->Frames(1);
    w->Seconds(1.6);
    // Everything is complete, so the next level is the level list's own pick: this very world.
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Goblin");
    // The stored 6 must not be applied on this second load. If it were, the first pass would end
    // the world again and load it again, without end.
    EXPECT_EQ(Spawner().stageCounter(), 0);
    EXPECT_EQ(Label(), "Stage 1");
    // Gets past the first pass of the reloaded world, where a repeated loop would show up as no
    // enemies and a counter still at 0.
    w->Seconds(1.6);
    EXPECT_EQ(Spawner().stageCounter(), 1);
    EXPECT_EQ(Living().size(), 1u) << "the first stage is played again";
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Goblin");
}

// The archers' and the boss's points of the first stage, in creation order.
std::vector<int> PointsOfFirstStage(uint64_t seed, const std::string& entries, int lastSpawnId, int points = 4) {
    // A new world for each call, so the draws depend on the seed alone and not on earlier calls.
    auto w = Launch(seed);
    // Checked with EXPECT because ASSERT macros cannot be used in a function that returns a value.
    // A failed build is reported, but the function carries on.
    EXPECT_EQ(w->Build(SpawnerScene(points, "[{\"nameLevel\": \"S\", \"EnemyLevels\": [" + entries + "]}]",
                                    "\"lastSpawnId\": " + std::to_string(lastSpawnId) + ",")),
              "");
    w->Seconds(1.6);
    std::vector<int> ids;
    for (Enemy* e : platform::FindObjectsOfType<Enemy>()) ids.push_back(e->idSpawn);
    return ids;
}

// The rules that must hold for every draw are checked on each seed. The two things that are merely
// allowed, the first archer on the last death's point and a boss sharing a point, are collected in
// flags and need to happen once in the 40 seeds.
TEST(Stages, ArchersOfAStageTakeFreePointsAndAllButTheFirstAvoidTheLastDeathsPoint) {
    // Run with point 1 as the last death's. If the first archer draws 0, the other two are left
    // with 2 and 3; if it draws 1, they choose from 0, 2 and 3.
    const std::string three = std::string(kArcher) + ", " + kArcher + ", " + kArcher;
    // The boss holds point 0 and the last death was on 2, so of four points just 1 and 3 remain,
    // exactly enough for two archers.
    const std::string bossFirst = std::string(R"({"prefabEnemy": "@templates/boss", "IsBoss": true, "IdSpawnPoint": 0}, )") +
                                  kArcher + ", " + kArcher;
    // The boss is placed after the archers, so one of them may already stand on point 3. The
    // boss's point is fixed and is not drawn again for that.
    const std::string bossLast = std::string(kArcher) + ", " + kArcher + ", " + kArcher +
                                 R"(, {"prefabEnemy": "@templates/boss", "IsBoss": true, "IdSpawnPoint": 3})";
    bool firstOnLast = false, bossShared = false;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<int> ids = PointsOfFirstStage(seed, three, 1);
        ASSERT_EQ(ids.size(), 3u);
        firstOnLast = firstOnLast || ids[0] == 1;
        EXPECT_NE(ids[1], 1);
        EXPECT_NE(ids[2], 1);
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 3u) << "no two archers on one point";

        // A boss listed first takes its point, and then every archer avoids both.
        ids = PointsOfFirstStage(seed, bossFirst, 2);
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(ids[0], 0);
        for (int a : {ids[1], ids[2]}) {
            EXPECT_NE(a, 0);
            EXPECT_NE(a, 2);
        }
        EXPECT_NE(ids[1], ids[2]);

        // A boss listed after them takes its fixed point regardless.
        ids = PointsOfFirstStage(seed, bossLast, 0);
        ASSERT_EQ(ids.size(), 4u);
        EXPECT_EQ(ids[3], 3);
        // Looks at the three archers only, as the fourth id is the boss's own and would always
        // match.
        bossShared = bossShared || std::count(ids.begin(), ids.begin() + 3, 3) > 0;
    }
    EXPECT_TRUE(firstOnLast) << "the first archer of a stage may stand on the last death's point";
    EXPECT_TRUE(bossShared);
}

// A table with too few points must not stop the world. Entries that find no point are left out of
// the stage and out of its count.
TEST(Stages, ATableThatAsksForMorePointsThanExistPlacesWhatFitsAndGoesOn) {
    // Three archers on two points (one barred as the last death's), three riders on two, three vikings on two.
    const std::string crowded = std::string(kArcher) + ", " + kArcher + ", " + kArcher + ", " + kRider + ", " + kRider +
                                ", " + kRider + ", " + kViking + ", " + kViking + ", " + kViking;
    auto w = Launch();
    ASSERT_EQ(w->Build(SpawnerScene(2, Table({Stage("Crowded", {crowded}), Stage("Next", {kArcher})}), "\"lastSpawnId\": 1,")), "");
    w->Seconds(1.6);
    int archers = 0, vikings = 0;
    for (Enemy* e : Living()) {
        // Each comparison adds 1 when it is true. The riders are also in Living(), and they must
        // fall under neither type for these totals to hold.
        archers += e->typeEnemy == Enemy::TypeEnemy::Goblin;
        vikings += e->typeEnemy == Enemy::TypeEnemy::VikingMove;
    }
    // The first archer may take the barred point, and then the second takes the other one.
    EXPECT_GE(archers, 1);
    // If the first archer draws A0, only the barred A1 is left, so the others find nothing and the
    // stage has one archer.
    EXPECT_LE(archers, 2);
    EXPECT_EQ(vikings, 2);
    EXPECT_EQ(platform::FindObjectsOfType<game::Horse>().size(), 2u);
    EXPECT_EQ(Spawner().enemiesLeft(), archers + vikings) << "only what was placed counts";
    EXPECT_TRUE(w->Logged("no free archer spawn point in \"Crowded\""));
    KillAll();
    // If entries without a point had been counted, the count would stay above zero after every
    // kill and this wait would bring no new stage.
    w->Seconds(1.6);
    EXPECT_EQ(Label(), "") << "no label in this scene";
    EXPECT_EQ(Spawner().stageCounter(), 2) << "the world went on to the next stage";
}

TEST(Stages, RidersNeverHoldAStageAndEntriesOfNoKindCreateNothing) {
    // Its template is a good one; what it lacks is a flag for its kind, and that alone makes the
    // spawner pass it over.
    const std::string noKind = R"({"prefabEnemy": "@templates/archer", "Health": 40})";
    auto w = Launch();
    ASSERT_EQ(w->Build(SpawnerScene(4, Table({Stage("Mixed", {kArcher, kRider, noKind}), Stage("Riders", {kRider}),
                                              Stage("Nothing", {noKind}), Stage("Last", {kArcher})}))),
              "");
    w->Seconds(1.6);
    // Living() sees two enemies but enemiesLeft() is 1, because the rider is not counted.
    ASSERT_EQ(Living().size(), 2u) << "the archer and the rider; the entry of no kind made nothing";
    EXPECT_EQ(Spawner().enemiesLeft(), 1);
    game::Horse* firstHorse = platform::FindObjectsOfType<game::Horse>().at(0);
    EXPECT_EQ(firstHorse->speed, 3) << "the table's speed";
    // Kills the archer alone and leaves the rider alive, so the next stage can start only if
    // riders do not hold it.
    for (Enemy* e : Living())
        if (e->typeEnemy == Enemy::TypeEnemy::Goblin) e->Dead(Vector3(0), nullptr);
    w->Seconds(1.6);
    EXPECT_EQ(Spawner().stageCounter(), 2) << "the rider still riding did not hold its stage";
    EXPECT_EQ(platform::FindObjectsOfType<game::Horse>().size(), 2u);
    // A stage that adds nothing to the count goes straight on, and is not run twice.
    w->Seconds(3.2);
    // The riders' stage ran 0.1 s ago and left the count at zero. The next passes follow 1.5 s
    // apart, so 3.2 s takes in both the empty stage and the last one.
    EXPECT_EQ(Spawner().stageCounter(), 4);
    EXPECT_EQ(platform::FindObjectsOfType<game::Horse>().size(), 2u) << "the riders' stage ran once";
    EXPECT_TRUE(Spawner().Levels[1].isActive || Spawner().Levels[1].isComplete);
    EXPECT_EQ(Spawner().enemiesLeft(), 1) << "the last stage's archer";
}

// Both rounds raise IsHelpSpawnHorse with the first stage, and the pass after it clears the flag.
// Only without the stored key does that pass bring a horse and then wait for a death.
TEST(Stages, ThePassAfterTheFirstStageWaitsForTheTutorialHorseToDie) {
    for (bool tutorialDone : {false, true}) {
        SCOPED_TRACE(tutorialDone ? "TutorialHorse stored" : "fresh");
        auto w = Launch();
        if (tutorialDone) Store::SetBool("TutorialHorse", true);
        ASSERT_EQ(w->Build(SpawnerScene(4, Table({Stage("Level - 1", {kArcher}), Stage("Level - 2", {kArcher})}))), "");
        w->Seconds(1.6);
        ASSERT_EQ(Living().size(), 1u);
        EXPECT_TRUE(Spawner().IsHelpSpawnHorse);
        KillAll();
        // Far longer than the 1.5 s wait, so a counter still at 1 means the pass is held and not
        // just late.
        w->Seconds(6);
        EXPECT_FALSE(Spawner().IsHelpSpawnHorse);
        const auto horses = platform::FindObjectsOfType<game::Horse>();
        if (tutorialDone) {
            EXPECT_TRUE(horses.empty());
            EXPECT_EQ(Spawner().stageCounter(), 2);
            continue;
        }
        ASSERT_EQ(horses.size(), 1u);
        // The horse still stands on its point seconds after it appeared, since without the stored
        // key it does not run.
        EXPECT_NEAR(horses[0]->transform().position().z, 18, 1e-4) << "at PosSpawnHorse";
        EXPECT_EQ(Spawner().stageCounter(), 1) << "held until a horse or a rider dies";
        // A held pass goes on as soon as the death is seen. The 0.1 s that follows would be too
        // short if a new 1.5 s wait had begun.
        horses[0]->Dead();
        w->Seconds(0.1);
        EXPECT_EQ(Spawner().stageCounter(), 2);
        EXPECT_EQ(Label(), "");
        // A count of 1 also shows that the tutorial horse's rider died with it.
        EXPECT_EQ(Living().size(), 1u) << "the second stage's archer";
    }
}

// Each case plays one stage and watches the pass after it. The stored keys and the stage names
// together decide whether a tip opens, and a pass without a tip runs on its usual timing.
TEST(Stages, TheTipMessagesHoldTheirStagesPassUntilOneIsClosedOnce) {
    struct Case {
        const char* name;
        std::vector<const char*> stored;
        std::vector<const char*> stages;  // the first is played, the pass after it is watched
        bool holds;
        const char* opened;  // the store key the message screen wrote, if any
    };
    const Case cases[] = {
        {"first tip before Level - 6", {}, {"Level - 5", "Level - 6"}, true, "MessegeView1"},
        {"first tip already seen", {"MessegeView1"}, {"Level - 5", "Level - 6"}, false, nullptr},
        {"second tip before Level - 11", {"MessegeView1"}, {"Level - 10", "Level - 11"}, true, "MessegeView2"},
        {"second tip needs the first", {}, {"Level - 10", "Level - 11"}, false, nullptr},
        {"no tip elsewhere", {}, {"Level - 2", "Level - 3"}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = Launch();
        for (const char* key : c.stored) Store::SetBool(key, true);
        ASSERT_EQ(w->Build(SpawnerScene(4, Table({Stage(c.stages[0], {kArcher}), Stage(c.stages[1], {kArcher})}))), "");
        // A second build adds to the same world, so the spawner from the first one stays and the
        // two can work together.
        ASSERT_EQ(w->Build(R"({"objects": [{"name": "Tips", "components": [{"type": "MessageController"}]}]})"), "");
        w->Seconds(1.6);
        KillAll();
        // Long enough for an unheld pass to have run, so the counter tells the two outcomes apart:
        // 1 when held, 2 when not.
        w->Seconds(4);
        EXPECT_EQ(Spawner().stageCounter(), c.holds ? 1 : 2);
        if (c.opened) {
            EXPECT_TRUE(Store::HasKey(c.opened));
        }
        if (!c.holds) continue;
        Spawner().isMsg = true;  // what the message's close button does
        // Closing the tip releases the waiting pass at once, with no second 1.5 s wait.
        w->Seconds(0.1);
        EXPECT_EQ(Spawner().stageCounter(), 2);
        EXPECT_EQ(Living().size(), 1u);
    }
}

// The broken entry sits in the second stage, so the messages must say Levels[1]. A good stage
// before it does not save the load.
TEST(Stages, AStageTableThatCannotBeCreatedFailsTheLoadNamingTheEntry) {
    struct Case {
        const char* name;
        std::string entry;
        std::string message;
    };
    // With four points the valid numbers are 0 to 3, so the boss's 4 is the smallest one that must
    // be refused.
    const Case cases[] = {
        {"no template", R"({"isArcher": true})",
         "field 'components[0].Levels[1].EnemyLevels[0].prefabEnemy': a stage entry needs a template"},
        {"a template with no enemy", R"({"prefabEnemy": "@templates/prop", "isViking": true})",
         "field 'components[0].Levels[1].EnemyLevels[0].prefabEnemy': the template @templates/prop holds neither an Enemy nor a Horse"},
        {"a boss point outside the list", R"({"prefabEnemy": "@templates/boss", "IsBoss": true, "IdSpawnPoint": 4})",
         "field 'components[0].Levels[1].EnemyLevels[0].IdSpawnPoint': spawn point 4 is outside SpawnPoints (4 points)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = Launch();
        const std::string message =
            w->Build(SpawnerScene(4, Table({Stage("Fine", {kArcher}), Stage("Broken", {c.entry})})), "scenes/World.json");
        EXPECT_NE(message.find("scenes/World.json: object 'SpawnManager', " + c.message), std::string::npos) << message;
        // The spawner is in the same file as the broken table, so an empty Instance shows that the
        // load is refused as a whole and the first stage is not started.
        EXPECT_FALSE(SpawnManager::Instance) << "nothing of the file runs";
    }
    // A template that is an Enemy through another template, and an entry of no kind with no template, are fine.
    auto w = Launch();
    // The last entry has only a health value. Without a kind it would create nothing, so its
    // missing template is accepted, while the archer without one above is refused.
    EXPECT_EQ(w->Build(SpawnerScene(4, Table({Stage("Fine", {kArcher, kRider, R"({"Health": 5})"})}))), "");
}

using StagesFromOutside = testing_support::BinaryRun;

// Runs the real program on the test data, to show that a bad table ends it with exit code 2 and
// the same message on its output.
TEST_F(StagesFromOutside, TheBinaryRefusesAWorldWithABrokenStageTable) {
    // The frame limit makes the run end by itself should the world be accepted, so a failure shows
    // as a wrong exit code and not as a hang.
    const Result run = Run("--headless --data-dir " + Quoted(kData) + " --scene BrokenStage --frames 5" + SaveOption());
    EXPECT_EQ(run.code, 2) << run.out;
    EXPECT_NE(run.out.find("scenes/BrokenStage.json: object 'Spawner', field 'components[0].Levels[0].EnemyLevels[1]."
                           "prefabEnemy': the template @templates/prop holds neither an Enemy nor a Horse"),
              std::string::npos)
        << run.out;
}

}  // namespace
