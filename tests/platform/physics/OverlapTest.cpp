// Sphere overlaps: the shapes a sphere lies in or against at a point, which a
// sphere cast from that point does not report.
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestWorld;

namespace {

std::vector<std::string> Overlapping(const Vector3& centre, float radius, int mask = Physics::DefaultRaycastLayers) {
    std::vector<std::string> names;
    for (Collider* c : Physics::OverlapSphere(centre, radius, mask)) names.push_back(c->gameObject().Path());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OverlapSphere, FindsTheShapesItLiesInOnTheirLayers) {
    TestWorld w;
    // A unit box at 2, a sphere at 5 on layer 8, and a body at 8 with a box and a capsule child.
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Box", "position": [2, 0, 0], "components": [{"type": "BoxCollider"}]},
        {"name": "Ball", "layer": 8, "position": [5, 0, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]},
        {"name": "Body", "position": [8, 0, 0], "components": [{"type": "Rigidbody", "isKinematic": true}],
         "children": [
            {"name": "A", "components": [{"type": "BoxCollider"}]},
            {"name": "B", "position": [0, 3, 0], "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 2}]}]}
    ]})"), "");
    using V = std::vector<std::string>;
    struct Row {
        Vector3 centre;
        float radius;
        int mask;
        V expect;
    };
    const Row rows[] = {
        {{2, 0, 0}, 0.1f, Physics::DefaultRaycastLayers, V{"Box"}},          // inside
        {{2, 0.8f, 0}, 0.5f, Physics::DefaultRaycastLayers, V{"Box"}},       // reaching into its top
        {{2, 1.1f, 0}, 0.5f, Physics::DefaultRaycastLayers, V{}},            // clear above it
        {{3.5f, 0, 0}, 1.2f, Physics::DefaultRaycastLayers, V{"Ball", "Box"}},
        {{3.5f, 0, 0}, 1.2f, 1 << 8, V{"Ball"}},                             // the mask picks layers
        {{8, 0.2f, 0}, 0.1f, Physics::DefaultRaycastLayers, V{"Body/A"}},    // one of a body's colliders
        {{8.3f, 3.9f, 0}, 0.1f, Physics::DefaultRaycastLayers, V{"Body/B"}}, // the capsule's rounded end
        {{8.5f, 3.9f, 0}, 0.1f, Physics::DefaultRaycastLayers, V{}},
        {{20, 0, 0}, 1, Physics::AllLayers, V{}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "sphere " << r.radius << " at (" << r.centre.x << ", " << r.centre.y << ")");
        EXPECT_EQ(Overlapping(r.centre, r.radius, r.mask), r.expect);
    }
    // The cast from inside the box does not see it; the overlap does.
    RaycastHit hit;
    EXPECT_FALSE(Physics::SphereCast({2, 0, 0}, 0.1f, {0, 1, 0}, hit, 1, 1 << 0));
    w.Find("Box")->SetActive(false);
    EXPECT_EQ(Overlapping({2, 0, 0}, 0.1f), V{}) << "hidden objects are not found";
}

// The order is the world's own (its colliders' creation), not the process's: a
// world made after others, which left their object slots free in another order,
// lists the same shapes in the same order, so a run in a batch plays as it does alone.
TEST(OverlapSphere, ListsInTheSameOrderWhateverWorldsCameBefore) {
    const auto build = [] {
        TestWorld w;
        EXPECT_EQ(w.Build(R"({"objects": [
            {"name": "First", "components": [{"type": "BoxCollider"}]},
            {"name": "Second", "components": [{"type": "SphereCollider"}]},
            {"name": "Third", "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]}]})"), "");
        std::vector<std::string> names;
        for (Collider* c : Physics::OverlapSphere({0, 0, 0}, 0.1f)) names.push_back(c->gameObject().name);
        return names;
    };
    const std::vector<std::string> alone = build();
    EXPECT_EQ(alone, (std::vector<std::string>{"First", "Second", "Third"}));
    for (int round = 0; round < 3; ++round) {
        {
            // Objects made and destroyed newest first: the free slots come back in another order.
            TestWorld w;
            std::vector<GameObject*> made;
            for (int i = 0; i < 12 + round * 5; ++i) made.push_back(w.world().CreateObject("Filler"));
            for (auto it = made.rbegin(); it != made.rend(); ++it) Destroy(*it);
            w.Frames(1);
        }
        EXPECT_EQ(build(), alone) << "round " << round;
    }
}

}  // namespace
