// The end screens from outside, in the Goblin arena, each run starting on a
// prepared save (the tutorials done, a stage reached):
// - at stage 5 the Strike skill takes the stage's three enemies, then the next
//   stage's rider reaches the archer: the run is dumped every half second, and
//   the defeat screen opens two seconds after the death with the run's figures;
//   its Restart loads the arena afresh at full speed;
// - at the boss stage the boss falls to the arrows of the dragon bow the save
//   holds (a short fight, whatever the boss's aim): the stage-complete
//   screen shows the run, Continue closes it and starts a new run, and once a
//   Strike has taken the boss's summons the spawner ends the world (the next
//   world loads).
// Aimed arrows go only at the boss, whose spawn point is fixed; the goblins'
// places are drawn at random, so the skill takes them.
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using nlohmann::json;
namespace dump = testing_support::dump;

namespace {

class EndScreensScenario : public testing_support::BinaryRun {
protected:
    // Plays tests/scenarios/<name>.json on a copy of the save `from`; its "out/"
    // dumps land in this test's own folder.
    ScriptedRun Play(const std::string& name, const std::string& from) {
        const std::string scenarios = std::string(ARCHERY_TESTS_DIR) + "/scenarios/";
        fs::copy(scenarios + "saves/" + from, save);
        json script = json::parse(ReadText(scenarios + name + ".json"));
        for (json& step : script["steps"])
            if (step.contains("dump")) step["dump"] = (dir / step["dump"].get<std::string>()).string();
        std::ofstream(dir / "script.json") << script.dump();
        fs::create_directories(dir / "out");
        return RunScript((dir / "script.json").string());
    }
    json Dump(const std::string& name) {
        std::ifstream in(dir / "out" / (name + ".json"));
        return json::parse(in, nullptr, false);
    }
    static bool Shown(const json& state, const std::string& path) {
        const json* o = dump::Object(state, path);
        return o && (*o)["active"].get<bool>();
    }
    static std::string Label(const json& state, const std::string& path) {
        const json* o = dump::Object(state, path);
        const json* text = o ? dump::Component(*o, "Text") : nullptr;
        return text ? (*text)["text"].get<std::string>() : "(no label at " + path + ")";
    }
    // The three figures of a screen ("GameOver" or "StageComplete").
    static std::vector<std::string> Figures(const json& state, const std::string& screen) {
        const std::string card = "Level/Canvas/Screens/" + screen + "/Panel/Card/";
        return {Label(state, card + "Kill"), Label(state, card + "HeadShoot"), Label(state, card + "Coins/Earnedcoin")};
    }
    static std::vector<int> Counts(const json& state) {
        const json* o = dump::Object(state, "Level/StatisticController");
        const json* c = o ? dump::Component(*o, "StatisticController") : nullptr;
        if (!c) return {};
        return {(*c)["kill"].get<int>(), (*c)["headShoot"].get<int>(), (*c)["coin"].get<int>()};
    }
    static const json* PlayerOf(const json& state) {
        const json* o = dump::Object(state, "Skin_Archer");
        return o ? dump::Component(*o, "Player") : nullptr;
    }
};

TEST_F(EndScreensScenario, DeathOpensTheDefeatScreenTwoSecondsLaterAndRestartReloadsTheArena) {
    const ScriptedRun run = Play("goblin-defeat-restart", "goblin-stage-5");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("strike"), std::string::npos) << run.out;
    const std::string panel = "Level/Canvas/Screens/GameOver/Panel";

    // The first half-second dumps that show the archer dead, and the screen open.
    double died = -1, opened = -1;
    json open;
    for (int k = 0; k < 60; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "defeat-%02d", k);
        const json state = Dump(name);
        ASSERT_FALSE(state.is_discarded()) << name;
        const json* player = PlayerOf(state);
        ASSERT_NE(player, nullptr) << name;
        const double t = state["time"];
        if (died < 0 && (*player)["isDead"].get<bool>()) died = t;
        if (Shown(state, panel)) {
            EXPECT_GE(died, 0) << "the defeat screen before the death, at " << t;
            opened = t;
            open = state;
            break;
        }
    }
    ASSERT_GE(died, 0) << "the rider did not reach the archer in the run";
    ASSERT_GE(opened, 0) << "no defeat screen within the run";
    EXPECT_NEAR(opened - died, 2.0, 0.5 + 1e-3);
    const std::vector<int> counts = Counts(open);
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_EQ(counts[0], 3) << "the strike's three";
    EXPECT_EQ(counts[2], 300);
    EXPECT_EQ(Figures(open, "GameOver"),
              (std::vector<std::string>{"Kills " + std::to_string(counts[0]),
                                        "Headshots " + std::to_string(counts[1]), std::to_string(counts[2])}));

    const json restarted = Dump("defeat-restarted");  // after a tap on Restart
    EXPECT_EQ(restarted["scene"], "Goblin");
    EXPECT_EQ(restarted["timeScale"], 1.0);
    EXPECT_FALSE(Shown(restarted, panel));
    ASSERT_NE(PlayerOf(restarted), nullptr);
    EXPECT_FALSE((*PlayerOf(restarted))["isDead"].get<bool>());
    EXPECT_EQ(Counts(restarted), (std::vector<int>{0, 0, 0}));
}

TEST_F(EndScreensScenario, AWonBossStageShowsTheRunAndContinueLetsTheWorldEnd) {
    const ScriptedRun run = Play("goblin-boss-continue", "goblin-boss-stage");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("OpenStageComplete"), std::string::npos) << run.out;
    const std::string panel = "Level/Canvas/Screens/StageComplete/Panel";

    const json won = Dump("boss-1");
    ASSERT_FALSE(won.is_discarded());
    EXPECT_TRUE(Shown(won, panel));
    const std::vector<int> counts = Counts(won);
    ASSERT_EQ(counts.size(), 3u);
    EXPECT_GE(counts[0], 1) << "the boss at least";
    EXPECT_GE(counts[2], 300) << "the boss pays 300";
    EXPECT_EQ(Figures(won, "StageComplete"),
              (std::vector<std::string>{"Kills " + std::to_string(counts[0]),
                                        "Headshots " + std::to_string(counts[1]), std::to_string(counts[2])}));

    const json continued = Dump("boss-2");  // right after the tap on Continue
    EXPECT_EQ(Counts(continued), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(continued["scene"], "Goblin");

    const json next = Dump("boss-3");
    EXPECT_EQ(next["scene"], "Skelet") << "the pass after the boss stage ended the world";
    const Result saved = Run("save show" + SaveOption());
    ASSERT_EQ(saved.code, 0) << saved.out;
    EXPECT_NE(saved.out.find("Goblin_Complete = 1"), std::string::npos) << saved.out;
}

}  // namespace
