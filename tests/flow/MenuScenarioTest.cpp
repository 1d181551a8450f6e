// The start of the game from outside: the binary opens "Init", reaches the
// menu, a finger taps Play and the first arena runs with the player in it.
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace {

class MenuScenario : public testing_support::BinaryRun {};

TEST_F(MenuScenario, StartUpThenATapOnPlayOpensTheGoblinArenaWithThePlayer) {
    const ScriptedRun run = RunScenario("menu-play");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("menu play done"), std::string::npos) << run.out;
    const nlohmann::json& state = run.state;
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["scene"], "Goblin");
    std::vector<std::string> roots;
    for (const auto& o : state["objects"]) roots.push_back(o["path"]);
    for (const char* path : {"Skin_Archer", "SoundController", "ShopManager", "AdsManager"})
        EXPECT_NE(std::find(roots.begin(), roots.end(), path), roots.end()) << path;

    // The events file in the save folder tells the same story.
    std::ifstream events(save / "analytics.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(events, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{R"({"event":"app_open"})",
                                               R"({"event":"level_start","parameters":{"level_name":"SingleGame"}})",
                                               R"({"event":"level_start","parameters":{"level_name":"Goblin"}})"}));
}

}  // namespace
