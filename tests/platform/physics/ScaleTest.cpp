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
    for (const bool withBody : {false, true}) {
        SCOPED_TRACE(withBody ? "a kinematic body's part" : "a static collider");
        TestWorld w;
        const std::string body = withBody ? R"({"type": "Rigidbody", "isKinematic": true},)" : "";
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

}  // namespace
