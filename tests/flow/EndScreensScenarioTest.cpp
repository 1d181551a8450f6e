// The end screens from outside, in the Goblin arena, each run starting on a
// prepared save (the tutorials done, a stage reached):
// - at stage 5 a finger picks the side goblin and kills it with a headshot, then
//   the viking reaches the archer: the defeat screen is not there a second after
//   the death, is there two seconds later with kill 1, headshot 1 and 100 coins,
//   and its Restart loads the arena afresh at full speed;
// - at the boss stage the goblins and then the boss fall: the stage-complete
//   screen shows the run, Continue closes it and starts a new run, and the
//   spawner goes on to the end of the world (the next world loads).
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using nlohmann::json;
using testing_support::RunArchery;
namespace dump = testing_support::dump;

namespace {

class EndScreensScenario : public ::testing::Test {
protected:
    EndScreensScenario() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("archery-endscreens-" + std::to_string(rd()));
        fs::create_directories(dir / "out");
    }
    ~EndScreensScenario() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs tests/scenarios/<name>.json on a copy of the save `save`; its "out/"
    // dumps land in this test's own folder. Returns the binary's output.
    std::string Run(const std::string& name, const std::string& save) {
        const std::string scenarios = std::string(ARCHERY_TESTS_DIR) + "/scenarios/";
        fs::copy(scenarios + "saves/" + save, dir / "save");
        std::ifstream in(scenarios + name + ".json");
        json script = json::parse(in);
        for (json& step : script["steps"])
            if (step.contains("dump")) step["dump"] = (dir / step["dump"].get<std::string>()).string();
        std::ofstream(dir / "script.json") << script.dump();
        std::string out;
        EXPECT_EQ(RunArchery("--headless --script " + (dir / "script.json").string() + " --save-dir " +
                                 (dir / "save").string(),
                             out),
                  0)
            << out;
        return out;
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

    fs::path dir;
};

TEST_F(EndScreensScenario, DeathOpensTheDefeatScreenTwoSecondsLaterAndRestartReloadsTheArena) {
    const std::string out = Run("goblin-defeat-restart", "goblin-stage-5");
    EXPECT_NE(out.find("goblin down"), std::string::npos) << out;
    const std::string panel = "Level/Canvas/Screens/GameOver/Panel";

    const json soon = Dump("defeat-1");  // a second after the viking's blow
    ASSERT_FALSE(soon.is_discarded());
    ASSERT_NE(PlayerOf(soon), nullptr);
    EXPECT_TRUE((*PlayerOf(soon))["isDead"].get<bool>());
    EXPECT_FALSE(Shown(soon, panel));

    const json later = Dump("defeat-2");  // two seconds on
    EXPECT_TRUE(Shown(later, panel));
    EXPECT_EQ(Figures(later, "GameOver"), (std::vector<std::string>{"Kills 1", "Headshots 1", "100"}));
    EXPECT_EQ(Counts(later), (std::vector<int>{1, 1, 100}));

    const json restarted = Dump("defeat-3");  // after a tap on Restart
    EXPECT_EQ(restarted["scene"], "Goblin");
    EXPECT_EQ(restarted["timeScale"], 1.0);
    EXPECT_FALSE(Shown(restarted, panel));
    ASSERT_NE(PlayerOf(restarted), nullptr);
    EXPECT_FALSE((*PlayerOf(restarted))["isDead"].get<bool>());
    EXPECT_EQ(Counts(restarted), (std::vector<int>{0, 0, 0}));
}

TEST_F(EndScreensScenario, AWonBossStageShowsTheRunAndContinueLetsTheWorldEnd) {
    const std::string out = Run("goblin-boss-continue", "goblin-boss-stage");
    EXPECT_NE(out.find("OpenStageComplete"), std::string::npos) << out;
    const std::string panel = "Level/Canvas/Screens/StageComplete/Panel";

    const json won = Dump("boss-1");
    ASSERT_FALSE(won.is_discarded());
    EXPECT_TRUE(Shown(won, panel));
    // Two goblins by the head and the boss: 100 + 100 + 300.
    EXPECT_EQ(Figures(won, "StageComplete"), (std::vector<std::string>{"Kills 3", "Headshots 2", "500"}));

    const json continued = Dump("boss-2");  // right after the tap on Continue
    EXPECT_EQ(Counts(continued), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(continued["scene"], "Goblin");

    const json next = Dump("boss-3");
    EXPECT_EQ(next["scene"], "Skelet") << "the pass after the boss stage ended the world";
    std::string saved;
    ASSERT_EQ(RunArchery("save show --save-dir " + (dir / "save").string(), saved), 0) << saved;
    EXPECT_NE(saved.find("Goblin_Complete = 1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Coin = 500"), std::string::npos) << saved;
}

}  // namespace
