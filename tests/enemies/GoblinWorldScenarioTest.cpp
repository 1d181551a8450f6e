// The first world from outside: the binary plays "Goblin" from its first stage
// through its boss to the end of the world and on into "Skelet". The scenario
// (tests/scenarios/goblin-world.json) only repeats what a patient player does:
// a drag that lands an arrow on the ring 12 units out where the archers and the
// boss stand, released every half second, and now and then a tap where the
// stage-complete screen's continue button sits. The player faces whatever it
// has selected, so the same drag serves every archer, and the riders and
// vikings walk into its flight. The save starts with the tutorials and tips
// seen, so no tutorial hand waits for a tap on a horse.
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
using testing_support::dump::Component;
using testing_support::dump::Object;

namespace {

TEST(GoblinWorldScenario, PlaysEveryStageAndTheBossThenRecordsTheWorldAndOpensSkelet) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("archery-goblin-world-" + std::to_string(rd()));
    fs::create_directories(dir / "save");
    std::ofstream(dir / "save" / "prefs.json")
        << R"({"SaveData": "{\"s\":\"\",\"i\":\"Tutorial&1|TutorialHorse&1|MessegeView1&1|MessegeView2&1\",\"f\":\"\"}"})";

    const std::string script = std::string(ARCHERY_TESTS_DIR) + "/scenarios/goblin-world.json";
    std::string out;
    const int code = RunArchery("--headless --script " + script + " --save-dir " + (dir / "save").string() +
                                    " --dump-state " + (dir / "state.json").string(),
                                out);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("goblin world done"), std::string::npos) << out;
    EXPECT_NE(out.find("OpenStageComplete"), std::string::npos) << "the boss was beaten";

    // The run ends in the next world, alive, its first stages under way.
    std::ifstream in(dir / "state.json");
    const json state = json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["scene"], "Skelet");
    const json* label = Object(state, "Level/Canvas/StageLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*Component(*label, "Text"))["text"].get<std::string>().rfind("Level - ", 0), 0u);
    const json* player = Object(state, "Skin_Archer");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ((*Component(*player, "Player"))["isDead"], false);

    // The store: the world complete and its boss counter (twelve stages, boss last: 13).
    std::string saved;
    ASSERT_EQ(RunArchery("save show --save-dir " + (dir / "save").string(), saved), 0) << saved;
    EXPECT_NE(saved.find("Goblin_Complete = 1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Goblin_BossComplete = 13"), std::string::npos) << saved;

    // Every stage was reported, then the next level.
    std::ifstream events(dir / "save" / "analytics.jsonl");
    std::vector<std::string> levels;
    for (std::string line; std::getline(events, line);) {
        const json e = json::parse(line, nullptr, false);
        if (e.is_object() && e["event"] == "level_start") levels.push_back(e["parameters"]["level_name"]);
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= 12; ++i) expected.push_back("Level - " + std::to_string(i));
    expected.push_back("Skelet");
    ASSERT_GE(levels.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(levels.begin(), levels.begin() + 13), expected);
    fs::remove_all(dir);
}

}  // namespace
