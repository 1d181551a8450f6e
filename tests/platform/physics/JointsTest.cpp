// Joints declared in data: built once both bodies exist, idle while both are
// kinematic, holding the pivot and the limits once the limb is free.
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using testing_support::TestWorld;

namespace {

struct JointCase {
    const char* type;
    const char* extra;  // more joint fields
    float maxTilt;      // degrees the limb may lean from upright (with solver slack)
    bool fixed;         // the limb may not move at all
};
void PrintTo(const JointCase& c, std::ostream* os) { *os << c.type; }

std::string Scene(const JointCase& c) {
    return std::string(R"({"objects": [
        {"name": "Anchor", "position": [0, 5, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
            {"type": "Rigidbody", "isKinematic": true}]},
        {"name": "Limb", "position": [0, 3, 0], "components": [{"type": "BoxCollider", "size": [0.3, 2, 0.3]},
            {"type": "Rigidbody", "isKinematic": true},
            {"type": "Joint", "jointType": ")") + c.type + R"(", "connectedBody": "Anchor", "anchor": [0, 1, 0])" + c.extra + R"(}]}
    ]})";
}

class Joints : public ::testing::TestWithParam<JointCase> {};

TEST_P(Joints, HoldTheFreedLimbAtThePivotWithinLimits) {
    const JointCase& c = GetParam();
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(c)), "");
    GameObject* limb = w.Find("Limb");
    w.Seconds(0.2);
    ASSERT_TRUE(limb->GetComponent<Joint>()->isBuilt());
    EXPECT_EQ(limb->transform.position(), Vector3(0, 3, 0)) << "both kinematic: nothing moves";

    auto* body = limb->GetComponent<Rigidbody>();
    body->isKinematic = false;
    body->SetVelocity({4, 0, 2});
    float worstPivot = 0, worstTilt = 0;
    for (int i = 0; i < 120; ++i) {
        w.Frames(1);
        const Vector3 pivot = limb->transform.TransformPoint({0, 1, 0});
        worstPivot = std::max(worstPivot, glm::length(pivot - Vector3(0, 4, 0)));
        const float tilt = std::acos(std::clamp(limb->transform.up().y, -1.f, 1.f)) * 180 / 3.14159265f;
        worstTilt = std::max(worstTilt, tilt);
    }
    EXPECT_LT(worstPivot, 0.05f) << "the limb stays on its pivot";
    EXPECT_LT(worstTilt, c.maxTilt);
    if (c.fixed) EXPECT_LT(glm::length(limb->transform.position() - Vector3(0, 3, 0)), 0.05f);
    else EXPECT_GT(worstTilt, 5) << "the push swings it";
}

INSTANTIATE_TEST_SUITE_P(Types, Joints,
                         ::testing::Values(JointCase{"Hinge", R"(, "axis": [0, 0, 1], "lowLimit": -30, "highLimit": 30)", 35, false},
                                           JointCase{"ConeTwist", R"(, "axis": [0, -1, 0], "swingLimit1": 20, "swingLimit2": 20)", 25, false},
                                           JointCase{"Fixed", "", 3, true}));

// A fighter's entrance rescales its kinematic hit zones step after step while it
// walks in: each rescale builds the joints again, so when the limb is freed the
// hinge holds it where the last rebuild found it, not where it was first built.
TEST(Joints, ARescaledLimbIsHeldWhereTheLastRebuildFoundIt) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene({"Hinge", R"(, "axis": [0, 0, 1], "lowLimit": -30, "highLimit": 30)", 0, false})), "");
    GameObject* limb = w.Find("Limb");
    w.Seconds(0.1);
    ASSERT_TRUE(limb->GetComponent<Joint>()->isBuilt());
    for (int i = 1; i <= 5; ++i) {
        limb->transform.SetPosition({0.2f * static_cast<float>(i), 3, 0});
        w.Frames(2);
        // Built again from the poses the simulation has, a step behind the transform's.
        limb->transform.SetLocalScale(Vector3(1 + 0.01f * static_cast<float>(i)));
        w.Frames(2);
        ASSERT_TRUE(limb->GetComponent<Joint>()->isBuilt());
    }
    const Vector3 pivot = limb->transform.TransformPoint({0, 1, 0});
    ASSERT_NEAR(pivot.x, 1, 1e-4f);
    ASSERT_NEAR(pivot.y, 4.05f, 1e-4f);

    limb->GetComponent<Rigidbody>()->isKinematic = false;
    w.Seconds(1);
    EXPECT_LT(glm::length(limb->transform.TransformPoint({0, 1, 0}) - pivot), 0.05f)
        << "held at the pivot of the last rebuild";
}

// The joint's own body taken away and another given: it is built with the new one.
TEST(Joints, AreBuiltAgainWithANewBodyOfTheirOwn) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene({"Fixed", "", 0, true})), "");
    GameObject* limb = w.Find("Limb");
    w.Seconds(0.1);
    ASSERT_TRUE(limb->GetComponent<Joint>()->isBuilt());
    Destroy(limb->GetComponent<Rigidbody>());
    w.Seconds(0.1);
    EXPECT_FALSE(limb->GetComponent<Joint>()->isBuilt());

    limb->AddComponent<Rigidbody>();  // dynamic, held to the kinematic anchor
    w.Seconds(1);
    EXPECT_TRUE(limb->GetComponent<Joint>()->isBuilt());
    EXPECT_LT(glm::length(limb->transform.position() - Vector3(0, 3, 0)), 0.05f) << "held, not fallen";
}

TEST(Joints, EndWithTheirConnectedBodyAndNeedABodyOfTheirOwn) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene({"Fixed", "", 0, true})), "");
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Loose", "components": [{"type": "Joint"}]}]})", "loose.json"), "");
    w.Seconds(0.1);
    GameObject* limb = w.Find("Limb");
    ASSERT_TRUE(limb->GetComponent<Joint>()->isBuilt());
    EXPECT_FALSE(w.Find("Loose")->GetComponent<Joint>()->isBuilt());
    EXPECT_TRUE(w.Logged("Joint on 'Loose' needs a Rigidbody"));

    limb->GetComponent<Rigidbody>()->isKinematic = false;
    Destroy(w.Find("Anchor"));
    w.Seconds(1);
    EXPECT_FALSE(limb->GetComponent<Joint>()->isBuilt());
    EXPECT_LT(limb->transform.position().y, 0) << "nothing holds it any more";
}

}  // namespace
