// The scripted shot from outside: the binary plays a drag and release toward a
// dummy of the test scene, and the state it writes shows the arrow stuck in one
// of the dummy's parts and the dummy's health lowered.
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

using nlohmann::json;
using testing_support::dump::Component;

namespace {

class CombatScenario : public testing_support::BinaryRun {};

TEST_F(CombatScenario, DragAndReleaseSticksAnArrowInADummy) {
    const ScriptedRun run = RunScenario("combat-shot");
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("combat shot done"), std::string::npos) << run.out;
    const json& state = run.state;
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["scene"], "Test");

    std::map<std::string, const json*> byPath;
    for (const json& o : state["objects"]) byPath[o["path"].get<std::string>()] = &o;

    int stuck = 0;
    for (const auto& [path, object] : byPath) {
        const json* arrow = Component(*object, "Arrow");
        if (!arrow) continue;
        const size_t slash = path.rfind('/');
        ASSERT_NE(slash, std::string::npos) << "a flying or grounded arrow at " << path;
        const std::string partPath = path.substr(0, slash);
        const std::string dummyPath = path.substr(0, path.find('/'));
        SCOPED_TRACE(path);
        // Stuck: held by a hit zone of the dummy, its body kinematic.
        ASSERT_TRUE(byPath.count(partPath));
        EXPECT_EQ((*byPath[partPath])["tag"], "Enemy");
        EXPECT_NE(Component(*byPath[partPath], "DetectCollision"), nullptr);
        EXPECT_EQ(dummyPath.rfind("Dummy", 0), 0u);
        const json* body = Component(*object, "Rigidbody");
        ASSERT_NE(body, nullptr);
        EXPECT_EQ((*body)["isKinematic"], true);
        EXPECT_EQ(Component(*object, "CapsuleCollider"), nullptr) << "the stuck arrow dropped its collider";
        EXPECT_EQ((*arrow)["parentCharacter"], "Skin_Archer");
        const json* dummy = Component(*byPath[dummyPath], "Enemy");
        ASSERT_NE(dummy, nullptr);
        EXPECT_LT((*dummy)["Health"].get<double>(), 100);
        ++stuck;
    }
    EXPECT_EQ(stuck, 1);
}

}  // namespace
