// The start of the game from outside: the binary opens "Init", reaches the
// menu, a finger taps Play and the first arena runs with the player in it.
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

using testing_support::RunArchery;

namespace {

TEST(MenuScenario, StartUpThenATapOnPlayOpensTheGoblinArenaWithThePlayer) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("archery-menu-" + std::to_string(rd()));
    fs::create_directories(dir);
    const std::string script = std::string(ARCHERY_TESTS_DIR) + "/scenarios/menu-play.json";
    std::string out;
    const int code = RunArchery("--headless --script " + script + " --save-dir " + (dir / "save").string() +
                                    " --dump-state " + (dir / "state.json").string(),
                                out);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("menu play done"), std::string::npos) << out;
    std::ifstream in(dir / "state.json");
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["scene"], "Goblin");
    std::vector<std::string> roots;
    for (const auto& o : state["objects"]) roots.push_back(o["path"]);
    for (const char* path : {"Skin_Archer", "SoundController", "ShopManager", "AdsManager"})
        EXPECT_NE(std::find(roots.begin(), roots.end(), path), roots.end()) << path;

    // The events file in the save folder tells the same story.
    std::ifstream events(dir / "save" / "analytics.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(events, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{R"({"event":"app_open"})",
                                               R"({"event":"level_start","parameters":{"level_name":"SingleGame"}})",
                                               R"({"event":"level_start","parameters":{"level_name":"Goblin"}})"}));
    fs::remove_all(dir);
}

}  // namespace
