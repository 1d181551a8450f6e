// Skills and the shooting tutorial from outside, through the binary's state
// dumps. A first launch of Goblin on a fresh save shows the demonstration and
// only then the first wave (a goblin and a walking viking), and stores
// "Tutorial"; the next launch has no overlay. With the tutorials done, the
// Strike button clears the first stage and the Freeze button holds the second.
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <vector>

using nlohmann::json;
using testing_support::dump::Component;
using testing_support::dump::Object;

namespace {

class SkillsAndTutorials : public testing_support::BinaryRun {
protected:
    // Plays tests/scenarios/<name>.json with its dumps written into the test's own folder; the dumps in order.
    std::vector<json> RunWithDumps(const std::string& name) {
        std::ifstream in(std::string(ARCHERY_TESTS_DIR) + "/scenarios/" + name + ".json");
        json script = json::parse(in);
        std::vector<std::filesystem::path> dumps;
        for (json& step : script["steps"])
            if (step.contains("dump")) {
                dumps.push_back(dir / std::filesystem::path(step["dump"].get<std::string>()).filename());
                step["dump"] = dumps.back().string();
            }
        const std::filesystem::path copy = dir / (name + ".json");
        std::ofstream(copy) << script.dump();
        const ScriptedRun run = RunScript(copy.string());
        EXPECT_EQ(run.code, 0) << run.out;
        std::vector<json> states;
        for (const auto& d : dumps) states.push_back(json::parse(ReadText(d), nullptr, false));
        return states;
    }

    struct Foe {
        bool dead, stunned, headShown;
        double animationSpeed;
    };
    // Every enemy of a dump, in the scene's order.
    static std::vector<Foe> Enemies(const json& state) {
        std::vector<Foe> out;
        const auto& objects = state["objects"];
        for (size_t i = 0; i < objects.size(); ++i) {
            const json* enemy = Component(objects[i], "Enemy");
            if (!enemy) continue;
            const json* animator = Component(objects[i], "Animator");
            // The head is the first object below it named so.
            bool head = true;
            const std::string prefix = objects[i]["path"].get<std::string>() + "/";
            for (size_t j = i + 1; j < objects.size(); ++j)
                if (objects[j]["path"] == prefix + "Spine/Chest/Head") {
                    head = objects[j]["shown"];
                    break;
                }
            out.push_back({(*enemy)["isDead"], (*enemy)["isStan"], head, animator ? (*animator)["speed"].get<double>() : -1});
        }
        return out;
    }
    static int Count(const json& state, const std::string& path) {
        int n = 0;
        for (const json& o : state["objects"]) n += o["path"] == path;
        return n;
    }
    static double Gauge(const json& state, int skill) {
        const json* gauge = Object(state, "Level/Canvas/Hud/Skills/Skill" + std::to_string(skill) + "/Gauge");
        return gauge ? (*Component(*gauge, "Image"))["fillAmount"].get<double>() : -1;
    }
    // Arrows the player's archer has shot that are still in the scene.
    static int PlayerArrows(const json& state) {
        int n = 0;
        for (const json& o : state["objects"])
            if (const json* arrow = Component(o, "Arrow")) n += (*arrow)["parentCharacter"] == "Skin_Archer";
        return n;
    }
    static std::string Stage(const json& state) {
        return (*Component(*Object(state, "Level/Canvas/StageLabel"), "Text"))["text"];
    }
};

TEST_F(SkillsAndTutorials, AFirstLaunchDemonstratesBeforeTheFirstWaveAndTheNextHasNoOverlay) {
    std::vector<json> d = RunWithDumps("goblin-first-launch");
    ASSERT_EQ(d.size(), 2u);
    for (const json& s : d) ASSERT_FALSE(s.is_discarded());
    // At 1 s the hand is on screen and no enemy has come.
    ASSERT_NE(Object(d[0], "HelpHandOverlay/Hand"), nullptr);
    EXPECT_EQ((*Object(d[0], "HelpHandOverlay/Hand"))["shown"], true);
    EXPECT_TRUE(Enemies(d[0]).empty());
    // At 12.5 s: the overlay gone, the first stage's goblin and viking there, and
    // the demonstration's arrows on the ground (the first one went 7 s after it landed;
    // those that flew past the ground's edge went into the kill zone under the arena).
    EXPECT_EQ(Object(d[1], "HelpHandOverlay"), nullptr);
    EXPECT_EQ(Enemies(d[1]).size(), 2u);
    EXPECT_EQ(Stage(d[1]), "Level - 1");
    EXPECT_GE(PlayerArrows(d[1]), 3);
    EXPECT_LE(PlayerArrows(d[1]), 6);
    const Result saved = Run("save show" + SaveOption());
    EXPECT_NE(saved.out.find("Tutorial = 1"), std::string::npos) << saved.out;

    // The next launch on the same save: no overlay, no demonstration, the waves on their own.
    d = RunWithDumps("goblin-first-launch");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(Object(d[0], "HelpHandOverlay"), nullptr);
    EXPECT_EQ(Enemies(d[1]).size(), 2u);
    EXPECT_EQ(PlayerArrows(d[1]), 0);
}

TEST_F(SkillsAndTutorials, StrikeClearsTheFirstStageAndFreezeHoldsTheSecond) {
    SeedFlags({"Tutorial", "TutorialHorse", "MessegeView1", "MessegeView2"});
    const std::vector<json> d = RunWithDumps("goblin-skills");
    ASSERT_EQ(d.size(), 5u);
    for (const json& s : d) ASSERT_FALSE(s.is_discarded());

    // Before the strike: the first stage's goblin and viking stand; both skills ready, gauges full.
    ASSERT_EQ(Stage(d[0]), "Level - 1");
    std::vector<Foe> foes = Enemies(d[0]);
    ASSERT_EQ(foes.size(), 2u);
    for (const Foe& f : foes) EXPECT_FALSE(f.dead);
    EXPECT_DOUBLE_EQ(Gauge(d[0], 1), 1);
    EXPECT_DOUBLE_EQ(Gauge(d[0], 2), 1);

    // After it: both dead with their heads off, under the strike's effect; the gauge starts again from empty.
    foes = Enemies(d[1]);
    ASSERT_EQ(foes.size(), 2u);
    for (const Foe& f : foes) {
        EXPECT_TRUE(f.dead);
        EXPECT_FALSE(f.headShown);
    }
    EXPECT_EQ(Count(d[1], "SkillStrike"), 2);
    EXPECT_LT(Gauge(d[1], 1), 0.05);

    // The next pass brought the second stage: two goblins, free to move, after the first stage's two bodies.
    EXPECT_EQ(Stage(d[2]), "Level - 2");
    foes = Enemies(d[2]);
    ASSERT_EQ(foes.size(), 4u);
    for (int i : {2, 3}) {
        EXPECT_FALSE(foes[i].dead);
        EXPECT_FALSE(foes[i].stunned);
        EXPECT_DOUBLE_EQ(foes[i].animationSpeed, 1);
    }

    // Frozen: stunned, their animation stopped, an ice block and three falling hits each.
    foes = Enemies(d[3]);
    for (int i : {2, 3}) {
        EXPECT_TRUE(foes[i].stunned) << i;
        EXPECT_DOUBLE_EQ(foes[i].animationSpeed, 0) << i;
    }
    EXPECT_EQ(Count(d[3], "SkillStun"), 2);
    EXPECT_EQ(Count(d[3], "SkillFreezeHit"), 6);
    EXPECT_LT(Gauge(d[3], 2), 0.05);
    EXPECT_GT(Gauge(d[3], 1), Gauge(d[1], 1)) << "the strike still recharging";

    // 8 s later the freeze is over; the strike is still recharging, the freeze gauge past half.
    foes = Enemies(d[4]);
    for (int i : {2, 3}) {
        EXPECT_FALSE(foes[i].stunned) << i;
        EXPECT_DOUBLE_EQ(foes[i].animationSpeed, 1) << i;
    }
    EXPECT_EQ(Count(d[4], "SkillStun"), 0);
    EXPECT_GT(Gauge(d[4], 2), 0.5);
    EXPECT_LT(Gauge(d[4], 1), 1);
}

}  // namespace
