// The Goblin arena from outside: the binary taps the first stage's goblin to
// choose it over the viking walking in, plays four draws and releases at it
// while it shoots back, then strikes the viking down; the state it writes
// shows the kills' effects: the goblin a ragdoll in the dead-body list, the
// last spawn point reported, the coins in the run, the label and the wallet.
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;
using testing_support::dump::Component;
using testing_support::dump::Object;

namespace {

class GoblinScenario : public testing_support::BinaryRun {};

TEST_F(GoblinScenario, ThePlayerShootsTheFirstStagesGoblinDeadWhileItShootsBack) {
    SeedFlags({"Tutorial"});  // the shooting tutorial would hold the waves; the horse tutorial stays
    const ScriptedRun run = RunScenario("goblin-duel");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("goblin duel done"), std::string::npos) << run.out;
    const json& state = run.state;
    ASSERT_FALSE(state.is_discarded());
    ASSERT_EQ(state["scene"], "Goblin");
    EXPECT_EQ((*Component(*Object(state, "Level/Canvas/StageLabel"), "Text"))["text"], "Level - 1");

    // The first stage's goblin, the player's chosen target.
    const json* goblin = Object(state, "Goblin");
    ASSERT_NE(goblin, nullptr);
    const json& enemy = *Component(*goblin, "Enemy");
    EXPECT_EQ(enemy["isDead"], true);
    EXPECT_LE(enemy["Health"].get<double>(), 0);
    EXPECT_EQ((*goblin)["layer"], 11);
    EXPECT_EQ(Component(*goblin, "BoxCollider"), nullptr) << "its tap collider went";
    const json* body = Object(state, "Goblin/Spine/Chest/Body");
    ASSERT_NE(body, nullptr);
    // A ragdoll: its animation off and its parts left to physics (frozen where they lie once settled, so
    // a free part is not asked for).
    EXPECT_EQ((*Component(*goblin, "Animator"))["enabled"], false) << "a ragdoll";
    EXPECT_NE(Component(*body, "Rigidbody"), nullptr);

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

    // The kills' effects: the goblin by arrows, then the viking (head first) by the strike.
    const json* viking = Object(state, "Viking");
    ASSERT_NE(viking, nullptr);
    EXPECT_EQ((*Component(*viking, "Enemy"))["isDead"], true);
    const json& bodies = (*Component(*Object(state, "Level/DestroyerCharacter"), "DestroyerCharacter"))["DeadCharacters"];
    EXPECT_EQ(bodies, json::array({"Goblin", "Viking_Head", "Viking"}));
    const json& stats = *Component(*Object(state, "Level/StatisticController"), "StatisticController");
    EXPECT_EQ(stats["kill"], 2);
    EXPECT_EQ(stats["coin"], 200);
    EXPECT_EQ((*Component(*Object(state, "Level"), "SpawnManager"))["lastSpawnId"],
              (*Component(*viking, "Enemy"))["idSpawn"]);
    EXPECT_EQ((*Component(*Object(state, "Level/Canvas/Coins"), "Text"))["text"], "200");
    // The next pass brought the tutorial horse, and selection moved on to it.
    EXPECT_EQ((*Component(*Object(state, "Level/SelectedEnemy"), "SelectedEnemy"))["horse"], "Horse");

    // The wallet saved the coins.
    const Result saved = Run("save show" + SaveOption());
    ASSERT_EQ(saved.code, 0) << saved.out;
    EXPECT_NE(saved.out.find("Coin = 200"), std::string::npos) << saved.out;
}

}  // namespace
