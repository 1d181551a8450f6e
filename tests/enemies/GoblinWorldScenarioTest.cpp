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
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

using testing_support::BinaryRun;
using testing_support::dump::Component;
using testing_support::dump::Object;

namespace {

using GoblinWorldScenario = BinaryRun;

TEST_F(GoblinWorldScenario, PlaysEveryStageAndTheBossThenRecordsTheWorldAndOpensSkelet) {
    SeedFlags({"Tutorial", "TutorialHorse", "MessegeView1", "MessegeView2"});

    const ScriptedRun run = RunScenario("goblin-world");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("goblin world done"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("OpenStageComplete"), std::string::npos) << "the boss was beaten";

    // The run ends in the next world, alive, its first stages under way.
    const json& state = run.state;
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["scene"], "Skelet");
    const json* label = Object(state, "Level/Canvas/StageLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*Component(*label, "Text"))["text"].get<std::string>().rfind("Level - ", 0), 0u);
    const json* player = Object(state, "Skin_Archer");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ((*Component(*player, "Player"))["isDead"], false);

    // The store: the world complete and its boss counter (twelve stages, boss last: 13).
    const Result saved = Run("save show" + SaveOption());
    ASSERT_EQ(saved.code, 0) << saved.out;
    EXPECT_NE(saved.out.find("Goblin_Complete = 1"), std::string::npos) << saved.out;
    EXPECT_NE(saved.out.find("Goblin_BossComplete = 13"), std::string::npos) << saved.out;

    // Every stage was reported, then the next level.
    std::ifstream events(save / "analytics.jsonl");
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
}

}  // namespace
