// The Goblin arena from outside: the binary plays four draws and releases at
// the first stage's goblin while it shoots back, and the state it writes shows
// the kill's effects: the goblin a ragdoll in the dead-body list, its spawn
// point reported, the coins in the run, the label and the wallet.
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using nlohmann::json;

using testing_support::RunArchery;
using testing_support::dump::Component;
using testing_support::dump::Object;

namespace {

class GoblinScenario : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("archery-goblin-" + std::to_string(rd()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(GoblinScenario, ThePlayerShootsTheFirstStagesGoblinDeadWhileItShootsBack) {
    const std::string script = std::string(ARCHERY_TESTS_DIR) + "/scenarios/goblin-duel.json";
    std::string out;
    const int code = RunArchery("--headless --script " + script + " --save-dir " + (dir / "save").string() +
                                    " --dump-state " + (dir / "state.json").string(),
                                out);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("goblin duel done"), std::string::npos) << out;
    std::ifstream in(dir / "state.json");
    const json state = json::parse(in, nullptr, false);
    ASSERT_FALSE(state.is_discarded());
    ASSERT_EQ(state["scene"], "Goblin");
    EXPECT_EQ((*Component(*Object(state, "Level/Canvas/StageLabel"), "Text"))["text"], "Level - 1");

    // The first stage's one goblin, the player's target.
    const json* goblin = Object(state, "Goblin");
    ASSERT_NE(goblin, nullptr);
    const json& enemy = *Component(*goblin, "Enemy");
    EXPECT_EQ(enemy["isDead"], true);
    EXPECT_LE(enemy["Health"].get<double>(), 0);
    EXPECT_EQ((*goblin)["layer"], 11);
    EXPECT_EQ(Component(*goblin, "BoxCollider"), nullptr) << "its tap collider went";
    const json* body = Object(state, "Goblin/Spine/Chest/Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ((*Component(*body, "Rigidbody"))["isKinematic"], false) << "a ragdoll";

    // The player's arrows stuck in it, and it shot back.
    int stuck = 0, shotBack = 0;
    for (const json& o : state["objects"]) {
        const json* arrow = Component(o, "Arrow");
        if (!arrow) continue;
        const std::string path = o["path"];
        if ((*arrow)["parentCharacter"] == "Skin_Archer" && path.rfind("Goblin/", 0) == 0) ++stuck;
        if ((*arrow)["parentCharacter"] == "Goblin") ++shotBack;
    }
    EXPECT_GE(stuck, 1);
    EXPECT_GE(shotBack, 1);

    // The kill's effects.
    const json& bodies = (*Component(*Object(state, "Level/DestroyerCharacter"), "DestroyerCharacter"))["DeadCharacters"];
    EXPECT_EQ(bodies, json::array({"Goblin"}));
    const json& stats = *Component(*Object(state, "Level/StatisticController"), "StatisticController");
    EXPECT_EQ(stats["kill"], 1);
    EXPECT_EQ(stats["coin"], 100);
    EXPECT_EQ((*Component(*Object(state, "Level"), "SpawnManager"))["lastSpawnId"], enemy["idSpawn"]);
    EXPECT_EQ((*Component(*Object(state, "Level/Canvas/Coins"), "Text"))["text"], "100");
    // The next pass brought the tutorial horse, and selection moved on to it.
    EXPECT_EQ((*Component(*Object(state, "Level/SelectedEnemy"), "SelectedEnemy"))["horse"], "Horse");

    // The wallet saved the coins.
    std::string saved;
    ASSERT_EQ(RunArchery("save show --save-dir " + (dir / "save").string(), saved), 0) << saved;
    EXPECT_NE(saved.find("Coin = 100"), std::string::npos) << saved;
}

}  // namespace
