// Bodies: forces, continuous collision for small fast bodies, kinematic bodies
// in a moving hierarchy, write-back order, game code placing a body, time scale.
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsProbe.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using testing_support::ContactLog;
using testing_support::TestWorld;

namespace {

constexpr float kStep = 0.02f;

Rigidbody& BodyOf(TestWorld& w, const std::string& path) {
    GameObject* go = w.Find(path);
    EXPECT_NE(go, nullptr) << path;
    return *go->GetComponent<Rigidbody>();
}

// ---------------------------------------------------------------- forces

struct ForceCase {
    const char* name;
    ForceMode mode;
    float atOnce;     // x velocity right after AddForce, before any step
    float afterStep;  // x velocity after one step
};

class Forces : public ::testing::TestWithParam<ForceCase> {};

TEST_P(Forces, ChangeVelocityByModeAndLastOneStep) {
    const ForceCase& c = GetParam();
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "B", "components": [
        {"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody", "mass": 2, "useGravity": false}]}]})"), "");
    Rigidbody& rb = BodyOf(w, "B");
    rb.AddForce({10, 0, 0}, c.mode);
    EXPECT_NEAR(rb.velocity().x, c.atOnce, 1e-4f);
    w.world().Frame(kStep);
    EXPECT_NEAR(rb.velocity().x, c.afterStep, 1e-4f);
    w.world().Frame(kStep);
    EXPECT_NEAR(rb.velocity().x, c.afterStep, 1e-4f) << "a force acts for one step only";
    EXPECT_NEAR(w.Find("B")->transform.position().x, c.afterStep * 2 * kStep, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, Forces,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0, 10.f / 2 * kStep},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0, 10.f * kStep},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5, 5},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bodies, KinematicBodiesIgnoreForcesAndDragSlowsExponentially) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "K", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
        {"name": "D", "position": [5, 0, 0], "components": [{"type": "SphereCollider"},
            {"type": "Rigidbody", "useGravity": false, "drag": 1}]}]})"), "");
    Rigidbody& k = BodyOf(w, "K");
    k.AddForce({0, 100, 0}, ForceMode::Impulse);
    k.AddForce({0, 100, 0}, ForceMode::Force);
    Rigidbody& d = BodyOf(w, "D");
    d.SetVelocity({0, 0, 4});
    for (int i = 0; i < 50; ++i) w.world().Frame(kStep);
    EXPECT_EQ(w.Find("K")->transform.position(), Vector3(0, 0, 0));
    EXPECT_NEAR(d.velocity().z, 4 * std::exp(-1.f), 0.01f);

    d.drag = 2;  // a new drag slows it by its own rate, not the last one's
    d.SetVelocity({0, 0, 4});
    for (int i = 0; i < 50; ++i) w.world().Frame(kStep);
    EXPECT_NEAR(d.velocity().z, 4 * std::exp(-2.f), 0.01f);
}

// Mass and drag changed while a body is kinematic (a hit zone) hold once it turns dynamic.
TEST(Bodies, MassAndDragSetWhileKinematicHoldOnceDynamic) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "K", "components": [{"type": "SphereCollider"},
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]}]})"), "");
    Rigidbody& k = BodyOf(w, "K");
    w.world().Frame(kStep);
    k.mass = 4;
    k.drag = 1;
    for (int i = 0; i < 3; ++i) w.world().Frame(kStep);
    k.isKinematic = false;
    k.SetVelocity({0, 0, 4});
    k.AddForce({8, 0, 0});  // over one step: 8 / 4 × step
    for (int i = 0; i < 50; ++i) w.world().Frame(kStep);
    EXPECT_NEAR(k.velocity().z, 4 * std::exp(-1.f), 0.01f);
    EXPECT_NEAR(k.velocity().x, 2 * kStep * std::exp(-1.f), 0.002f);
}

// Bullet takes mass 0 for "never moves"; a body with a bad mass in data still falls, with a warning.
TEST(Bodies, AMassNotAboveZeroStillGivesAFallingBody) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "B", "position": [0, 5, 0], "components": [
        {"type": "SphereCollider"}, {"type": "Rigidbody", "mass": 0}]}]})"), "");
    w.Seconds(0.5);
    EXPECT_LT(w.Find("B")->transform.position().y, 4);
    EXPECT_TRUE(w.Logged("Rigidbody on 'B': mass 0"));
}

// ---------------------------------------------------------------- continuous collision

struct FastCase {
    const char* name;
    const char* shooter;  // components of the small fast body
    const char* wall;     // extra components of the 0.2-thick wall
    float start;          // distance of the shooter from the wall's near face
};

void PrintTo(const FastCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class FastBodies : public ::testing::TestWithParam<FastCase> {};

// A small body at 30 units/s covers 0.6 per step, three times the wall's
// thickness: whatever the phase at which it arrives, it must stop at the wall
// and report exactly one contact begin on each side.
TEST_P(FastBodies, StopAtThinWallWithOneContactBegin) {
    const FastCase& c = GetParam();
    TestWorld w;
    const std::string scene = std::string(R"({"objects": [
        {"name": "Wall", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 0.2]},
            {"type": "ContactLog"})") + c.wall + R"(]},
        {"name": "Shot", "position": [0, 0, )" + std::to_string(-0.1f - c.start) + R"(], "components": [)" + c.shooter +
                              R"(, {"type": "Rigidbody", "mass": 0.1, "useGravity": false, "collisionDetectionMode": "Continuous"},
            {"type": "ContactLog"}]}]})";
    ASSERT_EQ(w.Build(scene), "");
    BodyOf(w, "Shot").SetVelocity({0, 0, 30});
    w.Seconds(1);
    const auto& shot = w.Find("Shot")->GetComponent<ContactLog>()->contacts;
    const auto& wall = w.Find("Wall")->GetComponent<ContactLog>()->contacts;
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_EQ(wall.size(), 1u);
    EXPECT_EQ(shot[0].gameObject.Get(), w.Find("Wall"));
    EXPECT_EQ(wall[0].gameObject.Get(), w.Find("Shot"));
    EXPECT_LT(w.Find("Shot")->transform.position().z, -0.1f + 0.01f) << "passed into or through the wall";
    EXPECT_NEAR(shot[0].GetContact(0).point.z, -0.1f, 0.02f);
    EXPECT_LT(shot[0].GetContact(0).normal.z, -0.9f);
    // Seen from the wall the shot came at it with its full speed.
    EXPECT_NEAR(wall[0].relativeVelocity.z, 30, 0.5f);
}

constexpr const char* kBall = R"({"type": "SphereCollider", "radius": 0.05})";
constexpr const char* kArrow = R"({"type": "CapsuleCollider", "radius": 0.02, "height": 0.6, "axis": "Z"})";
constexpr const char* kKinematic = R"(, {"type": "Rigidbody", "isKinematic": true})";

INSTANTIATE_TEST_SUITE_P(
    Phases, FastBodies,
    ::testing::Values(FastCase{"BallStaticWall", kBall, "", 3.0f}, FastCase{"BallStaticWallLate", kBall, "", 3.17f},
                      FastCase{"BallStaticWallMid", kBall, "", 3.33f}, FastCase{"BallStaticWallEarly", kBall, "", 3.51f},
                      FastCase{"BallKinematicWall", kBall, kKinematic, 3.0f},
                      FastCase{"BallKinematicWallMid", kBall, kKinematic, 3.29f},
                      FastCase{"ArrowStaticWall", kArrow, "", 3.3f}, FastCase{"ArrowKinematicWall", kArrow, kKinematic, 3.43f}),
    [](const auto& info) { return std::string(info.param.name); });

// Continuous collision switched on while a body rests kinematic holds once it is
// dynamic: shot at a thin wall it stops there.
TEST(Bodies, ContinuousCollisionSetWhileKinematicHoldsOnceDynamic) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Wall", "components": [{"type": "BoxCollider", "size": [2, 2, 0.2]}]},
        {"name": "Shot", "position": [0, 0, -3.3], "components": [{"type": "SphereCollider", "radius": 0.05},
            {"type": "Rigidbody", "mass": 0.1, "useGravity": false, "isKinematic": true}]}]})"),
              "");
    Rigidbody& shot = BodyOf(w, "Shot");
    w.Seconds(0.2);
    shot.collisionDetectionMode = CollisionDetectionMode::Continuous;
    w.Seconds(0.2);
    shot.isKinematic = false;
    shot.SetVelocity({0, 0, 30});
    w.Seconds(0.5);
    EXPECT_LT(w.Find("Shot")->transform.position().z, -0.1f + 0.01f) << "passed into or through the wall";
}

// A long body turning fast while it flies is swept with its turn: its end swings
// into a wall its flight alone would not reach in the step, and it stops there.
TEST(Bodies, AFastTurningBodyIsSweptWithItsTurn) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Wall", "position": [0, 0, 0.75], "components": [{"type": "BoxCollider", "size": [4, 4, 0.05]}]},
        {"name": "Shot", "components": [{"type": "CapsuleCollider", "radius": 0.02, "height": 0.84, "axis": "X"},
            {"type": "Rigidbody", "mass": 0.1, "useGravity": false, "angularDrag": 0, "collisionDetectionMode": "Continuous"}]}]})"),
              "");
    Rigidbody& shot = BodyOf(w, "Shot");
    shot.SetVelocity({0, 0, 25});     // 0.5 a step: its middle ends 0.225 short of the wall
    shot.SetAngularVelocity({0, 60, 0});  // 1.2 radians a step: an end swings 0.37 ahead of the middle
    w.world().Frame(kStep);
    EXPECT_LT(w.Find("Shot")->transform.position().z, 0.45f) << "stopped where its end first met the wall";
}

// ---------------------------------------------------------------- hierarchies

// A hit zone: kinematic while its animated fighter moves it, then a free body
// that falls where it was let go, while the parent moves on.
TEST(Bodies, KinematicChildFollowsMovingParentThenFallsWhenMadeDynamic) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Rig", "rotation": [0, 90, 0],
        "components": [{"type": "SteadyMover", "speed": [3, 0, 0]}],
        "children": [{"name": "Limb", "position": [0, 2, 0],
            "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]}]}]})"), "");
    w.Seconds(1);
    const float x = w.Find("Rig")->transform.position().x;
    ASSERT_NEAR(x, 3, 0.1f);
    EXPECT_EQ(w.Find("Rig/Limb")->transform.localPosition(), Vector3(0, 2, 0)) << "a kinematic body never writes back";
    // The physics world moved the limb with it: a ray finds it above the parent, not where it started.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 10, 0}, {0, -1, 0}, Physics::Infinity, hit));
    EXPECT_EQ(hit.gameObject.Get(), w.Find("Rig/Limb"));
    EXPECT_NEAR(hit.point.y, 2.5f, 0.02f);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, Physics::Infinity, hit));

    Rigidbody& limb = BodyOf(w, "Rig/Limb");
    limb.isKinematic = false;
    const Vector3 released = w.Find("Rig/Limb")->transform.position();
    for (int i = 0; i < 25; ++i) w.world().Frame(kStep);
    const Vector3 now = w.Find("Rig/Limb")->transform.position();
    // Semi-implicit Euler over 25 steps: g·dt²·n(n+1)/2.
    EXPECT_NEAR(released.y - now.y, 9.81f * kStep * kStep * 25 * 26 / 2, 0.02f);
    EXPECT_NEAR(now.x, released.x, 0.01f) << "a free body no longer follows its parent";
    EXPECT_GT(w.Find("Rig")->transform.position().x, released.x + 1);
    EXPECT_NEAR(limb.velocity().y, -9.81f * kStep * 25, 0.01f);
}

// A kinematic body far from anything that could touch it (a walking fighter's hit
// zone, no arrow near) is left where it was in Bullet until something comes near or
// a cast looks: the cast finds it where the last step left it, its velocity reads
// true, and what it reaches is pushed at its own speed, not by the whole way it
// went unseen.
TEST(Bodies, AKinematicBodyOutOfReachIsFoundWhereItWentAndPushesAtItsOwnSpeed) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Paddle", "position": [-20, 0, 0], "components": [{"type": "BoxCollider"},
            {"type": "Rigidbody", "isKinematic": true}, {"type": "SteadyMover", "speed": [2, 0, 0]}]},
        {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody", "useGravity": false}]}]})"),
              "");
    w.Seconds(3);
    Rigidbody& paddle = BodyOf(w, "Paddle");
    // 2 units a second, seen between steps 0.02 s apart over frames of 1/60 s: one or two frames' move.
    EXPECT_GT(paddle.velocity().x, 1.6f);
    EXPECT_LT(paddle.velocity().x, 3.4f);
    EXPECT_NEAR(glm::length(paddle.angularVelocity()), 0, 1e-4f);
    const float x = w.Find("Paddle")->transform.position().x;
    ASSERT_NEAR(x, -14, 0.1f);
    // Where it started first: that is where Bullet's copy was left.
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({-20, 10, 0}, {0, -1, 0}, Physics::Infinity, hit));
    ASSERT_TRUE(Physics::Raycast({x, 10, 0}, {0, -1, 0}, Physics::Infinity, hit));
    EXPECT_EQ(hit.gameObject.Get(), w.Find("Paddle"));
    EXPECT_NEAR(hit.point.x, x, 0.1f) << "where the last step left it";

    Rigidbody& ball = BodyOf(w, "Ball");
    EXPECT_EQ(ball.velocity(), Vector3(0));
    w.Seconds(7);  // the paddle reaches the ball at about 6.5 s and pushes it on
    EXPECT_GT(ball.velocity().x, 1.5f);
    EXPECT_LT(ball.velocity().x, 4.5f) << "pushed by the paddle's speed, not by its way from -20";
    EXPECT_GT(w.Find("Ball")->transform.position().x, 0.2f);
}

// Dynamic bodies inside dynamic bodies (ragdoll chains) are written back parents
// first, whatever their creation order: a child written before its parent would
// be carried by the parent's move a second time.
TEST(Bodies, NestedDynamicBodiesFallTogether) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Hips", "position": [0, 5, 0], "rotation": [0, 0, 30],
        "components": [{"type": "BoxCollider"}],
        "children": [{"name": "Leg", "position": [0, -1.5, 0],
            "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]}]}]})"), "");
    w.Find("Hips")->AddComponent<Rigidbody>();  // created after the child's body
    for (int i = 0; i < 25; ++i) w.world().Frame(kStep);
    const float drop = 9.81f * kStep * kStep * 25 * 26 / 2;
    EXPECT_NEAR(w.Find("Hips")->transform.position().y, 5 - drop, 0.01f);
    const Vector3 legStart = math::FromEuler({0, 0, 30}) * Vector3(0, -1.5f, 0) + Vector3(0, 5, 0);
    const Vector3 leg = w.Find("Hips/Leg")->transform.position();
    EXPECT_NEAR(leg.y, legStart.y - drop, 0.01f);
    EXPECT_NEAR(leg.x, legStart.x, 0.01f);
}

// Game code may place a dynamic body (an arrow turned along its flight each
// step): the simulation goes on from there instead of putting it back.
class Aligner : public Component {
public:
    void OnPhysicsStep() override {
        const Vector3 v = gameObject().GetComponent<Rigidbody>()->velocity();
        if (glm::length(v) > 0) transform().SetRotation(math::LookRotation(v));
    }
};

TEST(Bodies, GameCodePlacingADynamicBodyMovesItInTheSimulation) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Arrow", "components": [
        {"type": "BoxCollider", "size": [0.05, 0.05, 0.8]}, {"type": "Rigidbody"}]}]})"), "");
    GameObject* arrow = w.Find("Arrow");
    arrow->AddComponent<Aligner>();
    BodyOf(w, "Arrow").SetVelocity({0, 5, 5});
    w.Seconds(0.5);
    const Vector3 v = BodyOf(w, "Arrow").velocity();
    EXPECT_GT(glm::dot(arrow->transform.forward(), glm::normalize(v)), 0.999f) << "turned along its flight";

    arrow->transform.SetPosition({10, 20, 0});
    w.world().Frame(kStep);
    const Vector3 p = arrow->transform.position();
    EXPECT_NEAR(p.x, 10, 0.01f);
    EXPECT_NEAR(p.y, 20 + (v.y - 9.81f * kStep) * kStep, 0.01f) << "kept its velocity from the new place";
}

TEST(Bodies, TimeScaleZeroStopsThem) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "B", "position": [0, 50, 0], "components": [
        {"type": "SphereCollider"}, {"type": "Rigidbody"}]}]})"), "");
    w.Seconds(0.5);
    const Vector3 before = w.Find("B")->transform.position();
    const Vector3 speed = BodyOf(w, "B").velocity();
    ASSERT_LT(speed.y, -4);
    Time::SetTimeScale(0);
    w.Seconds(1);
    EXPECT_EQ(w.Find("B")->transform.position(), before);
    EXPECT_EQ(BodyOf(w, "B").velocity(), speed);
    Time::SetTimeScale(1);
    w.Seconds(0.2);
    EXPECT_LT(w.Find("B")->transform.position().y, before.y - 0.5f);
}

}  // namespace
