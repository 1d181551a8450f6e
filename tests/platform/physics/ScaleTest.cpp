// A collider's shape follows its object's world scale: one built while the
// object was scaled to nothing (an entrance that grows from zero) is its full
// size once the scale is back.
#include "platform/physics/Physics.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestWorld;

namespace {

TEST(ColliderScale, TheShapeIsBuiltAgainWhenTheScaleChanges) {
    // A static collider and a kinematic part have their shape swapped in place; a free body is built anew.
    const std::pair<const char*, std::string> cases[] = {
        {"a static collider", ""},
        {"a kinematic body's part", R"({"type": "Rigidbody", "isKinematic": true},)"},
        {"a free body", R"({"type": "Rigidbody", "useGravity": false},)"},
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        TestWorld w;
        ASSERT_EQ(w.Build(R"({"objects": [
            {"name": "Fighter", "position": [0, 0, 10], "scale": [0, 0, 0], "components": [)" + body + R"(
                {"type": "BoxCollider", "size": [1, 2, 1]}]}]})"), "");
        w.Frames(2);
        RaycastHit hit;
        const bool tiny = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit);
        EXPECT_TRUE(!tiny || hit.distance > 9.9f) << "built at scale 0: a speck at the centre";
        w.Find("Fighter")->transform.SetLocalScale({1, 1, 1});
        w.Frames(2);
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
        EXPECT_NEAR(hit.distance, 9.5f, 0.03f) << "full size again: struck on its front face";
        w.Find("Fighter")->transform.SetLocalScale({2, 2, 2});
        w.Frames(2);
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
        EXPECT_NEAR(hit.distance, 9, 0.03f);
    }
}

TEST(ColliderScale, ABallRestingOnAPartThatGrowsEndsOnItsNewTop) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Platform", "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [4, 1, 4]}]},
        {"name": "Ball", "position": [0, 2, 0], "components": [{"type": "SphereCollider", "radius": 0.25}, {"type": "Rigidbody"}]}]})"),
              "");
    w.Seconds(2);
    EXPECT_NEAR(w.Find("Ball")->transform.position().y, 0.75f, 0.03f) << "on the top at 0.5";
    w.Find("Platform")->transform.SetLocalScale({1, 2, 1});
    w.Seconds(2);
    EXPECT_NEAR(w.Find("Ball")->transform.position().y, 1.25f, 0.03f) << "on the top at 1";
}

}  // namespace
