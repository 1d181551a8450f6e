// Contacts: what each side is told, who is told, the layer matrix, and
// colliders leaving the simulation (destroyed, hidden, switched off).
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsProbe.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace platform;
using testing_support::ContactLog;
using testing_support::TestWorld;

namespace {

// The object and its ContactLog must exist, as neither is checked. The reference is to the live
// list, so take references to its entries only after the stepping is done.
const std::vector<Contact>& Log(TestWorld& w, const std::string& path) {
    return w.Find(path)->GetComponent<ContactLog>()->contacts;
}

// A ball whose collider sits on a child of its body object lands on static ground.
TEST(Contacts, BothSidesLearnTheOtherAndTheBodyObjectIsToldToo) {
    TestWorld w;
    // Build returns an error text, and empty means success. The ground's top is at 0 and the
    // ball's underside at 2, so it falls two metres.
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "ContactLog"}]},
        {"name": "Ball", "position": [0, 2.5, 0], "components": [{"type": "Rigidbody"}, {"type": "ContactLog"}],
         "children": [{"name": "Shape", "position": [0, 0, 0],
             "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "ContactLog"}]}]}]})"), "");
    w.Seconds(2);
    GameObject* ground = w.Find("Ground");
    GameObject* shape = w.Find("Ball/Shape");
    Rigidbody* body = w.Find("Ball")->GetComponent<Rigidbody>();
    // One entry after more than a second at rest: a contact is logged when it begins, not again
    // for each step it lasts.
    ASSERT_EQ(Log(w, "Ball/Shape").size(), 1u);
    ASSERT_EQ(Log(w, "Ball").size(), 1u);
    ASSERT_EQ(Log(w, "Ground").size(), 1u);
    EXPECT_NEAR(w.Find("Ball")->transform.position().y, 0.5f, 0.01f) << "rests on the ground";

    // Speed after a two metre fall, the square root of 2 * 9.81 * 2, or about 6.26.
    const float impact = std::sqrt(2 * 9.81f * 2);
    const Contact& fromBall = Log(w, "Ball/Shape")[0];
    EXPECT_EQ(fromBall.gameObject.Get(), ground);
    EXPECT_EQ(fromBall.collider.Get(), ground->GetComponent<Collider>());
    EXPECT_FALSE(fromBall.rigidbody) << "the ground is static";
    EXPECT_EQ(fromBall.thisCollider.Get(), shape->GetComponent<Collider>());
    ASSERT_GE(fromBall.contactCount(), 1);
    // The point lies on the other side's surface, here the ground's top at 0.
    EXPECT_NEAR(fromBall.GetContact(0).point.y, 0, 0.02f);
    EXPECT_GT(fromBall.GetContact(0).normal.y, 0.99f) << "from the ground toward the ball";
    // The other's velocity minus one's own: the ball moves at -6.26 against ground at rest, so it
    // is told +6.26, and the ground is told the opposite.
    EXPECT_NEAR(fromBall.relativeVelocity.y, impact, 0.3f);
    // The body object has no collider of its own, so it is told of the child's.
    EXPECT_EQ(Log(w, "Ball")[0].thisCollider.Get(), fromBall.thisCollider.Get());
    EXPECT_EQ(Log(w, "Ball")[0].gameObject.Get(), ground);

    const Contact& fromGround = Log(w, "Ground")[0];
    EXPECT_EQ(fromGround.gameObject.Get(), shape) << "the collider's object, not the body's";
    EXPECT_EQ(fromGround.rigidbody.Get(), body);
    EXPECT_LT(fromGround.GetContact(0).normal.y, -0.99f);
    // On the ball's surface, which a discrete body meets up to one step deep.
    EXPECT_NEAR(fromGround.GetContact(0).point.y, fromGround.GetContact(0).separation, 0.01f);
    EXPECT_NEAR(fromGround.relativeVelocity.y, -impact, 0.3f);
}

// A contact begins when the surfaces touch, lasts while they stay near (a body at
// rest does not flicker), and ends only when they part; its deepest point comes first.
TEST(Contacts, BeginOnTouchLastWhileNearEndWhenApartDeepestPointFirst) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Boulder", "position": [0, 5, 0],
         "components": [{"type": "SphereCollider", "radius": 2}, {"type": "Rigidbody", "useGravity": false}, {"type": "ContactLog"}]},
        {"name": "Box", "position": [5, 3, 0], "rotation": [1, 0, 2],
         "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false}, {"type": "ContactLog"}]}]})"), "");
    struct Step {
        float gap;     // between the boulder and the ground
        size_t begun;  // contacts begun so far
    };
    // A contact begins somewhere between a gap of 0.03 and 0.005 but ends only between 0.03 and
    // 0.1. So 0.03 gives none at first, yet keeps the one begun at 0.005; after 0.1 has ended it,
    // the next 0.005 begins a second.
    const Step steps[] = {{0.03f, 0}, {0.005f, 1}, {0.03f, 1}, {0.005f, 1}, {0.1f, 1}, {0.005f, 2}};
    GameObject* boulder = w.Find("Boulder");
    for (const Step& s : steps) {
        // The radius is 2, so the centre sits at 2 plus the gap. Without gravity the boulder stays
        // where it is put.
        boulder->transform.SetPosition({0, 2 + s.gap, 0});
        w.Frames(2);
        EXPECT_EQ(Log(w, "Boulder").size(), s.begun) << "after a gap of " << s.gap;
    }

    // A tilted box set into the ground: its corners meet it at different depths.
    GameObject* box = w.Find("Box");
    // Finds how far the lowest bottom corner hangs below the centre, about -0.526 for this tilt.
    // Placing the centre at -0.04 minus that, about 0.486, sinks this corner exactly 0.04 into the
    // ground.
    float lowest = 0;
    for (float x : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) lowest = std::min(lowest, (box->transform.rotation() * Vector3(x, -0.5f, z)).y);
    box->transform.SetPosition({5, -0.04f - lowest, 0});
    w.Frames(2);
    ASSERT_EQ(Log(w, "Box").size(), 1u);
    const Contact& c = Log(w, "Box")[0];
    ASSERT_GE(c.contactCount(), 2);
    EXPECT_NEAR(c.GetContact(0).separation, -0.04f, 0.005f);
    // Strictly less is right because the box leans about two axes, which puts its four bottom
    // corners at four different depths.
    for (int i = 1; i < c.contactCount(); ++i) EXPECT_LT(c.GetContact(i - 1).separation, c.GetContact(i).separation) << i;
}

// ---------------------------------------------------------------- the layer matrix (data/settings/physics.json)

struct LayerCase {
    const char* faller;
    const char* ground;
    bool collide;
};
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.faller << " on " << c.ground; }

class Layers : public ::testing::TestWithParam<LayerCase> {};

// Checks a pair of layers twice: as the matrix answers it, and as a ball dropped on the ground
// really behaves.
TEST_P(Layers, DecideWhetherBodiesMeet) {
    const LayerCase& c = GetParam();
    TestWorld w;
    const int faller = Physics::NameToLayer(c.faller), ground = Physics::NameToLayer(c.ground);
    // Stops on a misspelt layer name, which would otherwise put a negative number into the scene.
    ASSERT_GE(faller, 0) << c.faller;
    ASSERT_GE(ground, 0) << c.ground;
    EXPECT_EQ(Physics::LayersCollide(faller, ground), c.collide);
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Ground", "layer": )" + std::to_string(ground) + R"(, "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "ContactLog"}]},
        {"name": "Ball", "layer": )" + std::to_string(faller) + R"(, "position": [0, 1, 0],
         "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody"}, {"type": "ContactLog"}]}]})"),
              "");
    // The ball needs about 0.3 seconds to fall half a metre. If nothing stops it, a full second
    // takes it 4.9 metres down, from 1 to about -3.9, well past the -2 checked below.
    w.Seconds(1);
    // Layers that do not meet must leave both logs empty, not just let the ball through.
    EXPECT_EQ(Log(w, "Ball").size(), c.collide ? 1u : 0u);
    EXPECT_EQ(Log(w, "Ground").size(), c.collide ? 1u : 0u);
    const float y = w.Find("Ball")->transform.position().y;
    if (c.collide) EXPECT_NEAR(y, 0.5f, 0.01f);
    else EXPECT_LT(y, -2);
}

// Selection and Default are listed in both orders, since the answer must not depend on which of
// the two moves.
INSTANTIATE_TEST_SUITE_P(Matrix, Layers,
                         ::testing::Values(LayerCase{"Default", "Default", true}, LayerCase{"DeadBody", "Default", true},
                                           LayerCase{"DeadBody", "DeadBody", true}, LayerCase{"DeadBody", "Fighter", false},
                                           LayerCase{"Projectile", "DeadBody", true},
                                           LayerCase{"Projectile", "Fighter", true},
                                           LayerCase{"Projectile", "Projectile", false},
                                           LayerCase{"Selection", "Default", false},
                                           LayerCase{"Default", "Selection", false}));

// A fighter dies: its tree moves to the dead-body layer and stops meeting the living.
TEST(Contacts, ALayerChangeAtRunTimeTakesEffect) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Living", "layer": 8, "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Corpse", "layer": 8, "position": [0, 0.5, 0],
         "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}],
         "children": [{"name": "Arm", "position": [2, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]}]}]})"), "");
    w.Seconds(0.5);
    // Must hold before the change, or the fall below would prove nothing.
    ASSERT_NEAR(w.Find("Corpse")->transform.position().y, 0.5f, 0.02f) << "fighters stand on fighters";
    // The arm has a body and collider of its own over the same slab. If only the root changed
    // layer, the arm would stay up and the last check would fail.
    w.Find("Corpse")->SetLayerRecursively(Physics::NameToLayer("DeadBody"));
    w.Seconds(1);
    EXPECT_LT(w.Find("Corpse")->transform.position().y, -2);
    EXPECT_LT(w.Find("Corpse/Arm")->transform.position().y, -2);
}

// ---------------------------------------------------------------- colliders leaving

enum class Leave { DestroyCollider, DestroyObject, Hide, Disable };
// The names are indexed by the enum's value, so they must keep its order.
void PrintTo(Leave l, std::ostream* os) {
    const char* names[] = {"DestroyCollider", "DestroyObject", "Hide", "Disable"};
    *os << names[static_cast<int>(l)];
}

class Leaving : public ::testing::TestWithParam<Leave> {};

// Takes the floor away in one of four ways, then expects both the simulation and the ray queries
// to forget it.
TEST_P(Leaving, AColliderThatLeavesNoLongerHoldsOrIsFound) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
        {"name": "Box", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}, {"type": "ContactLog"}]}]})"),
              "");
    // A sleeping body is not moved by gravity, so the floor's leaving has to wake the box.
    w.Seconds(3);  // long enough to fall asleep on the floor
    RaycastHit hit;
    // At x = 1.5 the ray passes beside the box, which ends at 0.5, and can hit only the floor,
    // which reaches to 2.
    ASSERT_TRUE(Physics::Raycast({1.5f, 5, 0}, {0, -1, 0}, Physics::Infinity, hit));
    ASSERT_EQ(hit.gameObject.Get(), w.Find("Floor"));

    GameObject* floor = w.Find("Floor");
    switch (GetParam()) {
        case Leave::DestroyCollider: Destroy(floor->GetComponent<Collider>()); break;
        case Leave::DestroyObject: Destroy(floor); break;
        case Leave::Hide: floor->SetActive(false); break;
        case Leave::Disable: floor->GetComponent<Collider>()->enabled = false; break;
    }
    w.Seconds(1);
    EXPECT_LT(w.Find("Box")->transform.position().y, -2) << "the box resting on it falls";
    EXPECT_FALSE(Physics::Raycast({1.5f, 5, 0}, {0, -1, 0}, Physics::Infinity, hit));

    // Only these two ways can be undone. After the destroying ones the floor pointer must not be
    // used again.
    if (GetParam() == Leave::Hide || GetParam() == Leave::Disable) {
        // Each case switched off just one of the two, so setting the other changes nothing.
        floor->SetActive(true);
        floor->GetComponent<Collider>()->enabled = true;
        w.Seconds(0.1);
        ASSERT_TRUE(Physics::Raycast({1.5f, 5, 0}, {0, -1, 0}, Physics::Infinity, hit));
        EXPECT_EQ(hit.gameObject.Get(), floor) << "back when shown or switched on again";
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, Leaving,
                         ::testing::Values(Leave::DestroyCollider, Leave::DestroyObject, Leave::Hide, Leave::Disable));

// A hidden body neither moves nor collides; shown again it goes on where it was.
TEST(Contacts, HiddenBodiesDoNotCollide) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}, {"type": "ContactLog"}]},
        {"name": "Box", "position": [0, 3, 0], "active": false,
         "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}, {"type": "ContactLog"}]}]})"), "");
    w.Seconds(1);
    // Compared exactly: a hidden body must not move at all, not even by one step of gravity.
    EXPECT_EQ(w.Find("Box")->transform.position().y, 3);
    EXPECT_TRUE(Log(w, "Floor").empty());
    w.Find("Box")->SetActive(true);
    // The box falls 2.5 metres in about 0.7 seconds, which leaves time to settle. Being hidden
    // must not have left a contact behind, so each side logs exactly one.
    w.Seconds(2);
    EXPECT_NEAR(w.Find("Box")->transform.position().y, 0.5f, 0.02f);
    EXPECT_EQ(Log(w, "Floor").size(), 1u);
    EXPECT_EQ(Log(w, "Box").size(), 1u);
}

}  // namespace
