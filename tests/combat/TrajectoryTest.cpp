// The dotted preview: dots on the ballistic path at quadratic instants, cut
// off at the first sample against an enemy (or at the world origin), and fed
// by the player's drag.
#include "combat/ArcheryScene.h"

#include "combat/Trajectory.h"
#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;
using testing_support::TestWorld;

namespace {

const Vector3 kGravity{0, -9.81f, 0};

std::string Scene(const std::string& extra = "") {
    return std::string(R"({"objects": [
      {"name": "Preview", "components": [{"type": "Trajectory", "countTrajectoryDot": 10, "timeStep": 0.05,
                                          "prefabDot": "@templates/dot"}]})") +
           (extra.empty() ? "" : ",") + extra + "]}";
}

TEST(Trajectory, DotsAreMadeOnceHiddenAndUnparented) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene()), "");
    const auto& dots = Trajectory::Instance->Dots();
    ASSERT_EQ(dots.size(), 10u);
    for (auto& dot : dots) {
        EXPECT_EQ(dot->transform.parent(), nullptr);
        EXPECT_FALSE(dot->activeSelf());
    }
    const size_t objects = w.world().objects().size();
    Trajectory::Instance->SetTrajectory({0, 5, 10}, {1, 2, 3}, 1, 100);
    w.Frames(2);
    EXPECT_EQ(w.world().objects().size(), objects) << "a refresh creates nothing";
}

struct PathCase {
    const char* name;
    float power;
    float accuracy;
    float secondsPerSquare;  // t = power × timeStep × i² / 225 with timeStep 0.05
};
std::ostream& operator<<(std::ostream& os, const PathCase& c) { return os << c.name; }

class Path : public ::testing::TestWithParam<PathCase> {};

TEST_P(Path, DotsSitOnTheBallisticPathAtQuadraticInstants) {
    const PathCase& c = GetParam();
    TestWorld w;
    ASSERT_EQ(w.Build(Scene()), "");
    ASSERT_EQ(Physics::gravity(), kGravity);
    const Vector3 force{2, 6, 10}, start{1, 2, 3};
    Trajectory::Instance->SetTrajectory(force, start, c.accuracy, c.power);
    const auto& dots = Trajectory::Instance->Dots();
    for (int i = 0; i < 10; ++i) {
        const float t = c.secondsPerSquare * i * i;
        const Vector3 expected = kGravity * (0.5f * c.accuracy * t * t) + force * t + start;
        EXPECT_LT(glm::distance(dots[i]->transform.position(), expected), 1e-4f) << "dot " << i;
        EXPECT_TRUE(dots[i]->activeSelf()) << "dot " << i;
    }
    EXPECT_EQ(dots[0]->transform.position(), start) << "dot 0 is the muzzle";
}

INSTANTIATE_TEST_SUITE_P(Trajectory, Path, ::testing::Values(
    PathCase{"no_draw_keeps_every_dot_at_the_muzzle", 0, 1, 0},
    PathCase{"half_draw", 45, 1, 0.01f},
    PathCase{"full_draw_spreads_the_dots", 100, 1, 0.05f * 100 / 225},
    PathCase{"accuracy_scales_gravity", 45, 0.5f, 0.01f}),
    [](const auto& info) { return std::string(info.param.name); });

// A wall beside the path, 6 to 7 units ahead and 1.1 to its right; with power 45
// the samples lie at z = 0.1 i², and sample 8 (z 6.4) is the first whose radius-1
// sphere, moved 0.3 along +x, meets it.
struct CutCase {
    const char* name;
    const char* tag;
    int firstHidden;  // -1: the whole line is shown
};
std::ostream& operator<<(std::ostream& os, const CutCase& c) { return os << c.name; }

class CutOff : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutOff, OnlyEnemiesEndTheLine) {
    const CutCase& c = GetParam();
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(std::string(R"({"name": "Wall", "tag": ")") + c.tag +
                            R"(", "position": [2.05, 5, 6.5], "components": [{"type": "BoxCollider", "size": [1.9, 20, 1]}]})")),
              "");
    w.Frames(2);
    const auto& dots = Trajectory::Instance->Dots();
    for (auto& dot : dots) dot->transform.SetPosition({9, 9, 9});
    Trajectory::Instance->SetTrajectory({0, 0, 10}, {0, 5, 0}, 1, 45);
    for (int i = 0; i < 10; ++i) {
        const bool hidden = c.firstHidden >= 0 && i >= c.firstHidden;
        EXPECT_EQ(dots[i]->activeSelf(), !hidden) << "dot " << i;
        if (hidden) {
            EXPECT_EQ(dots[i]->transform.position(), Vector3(9, 9, 9)) << "dot " << i << ": hidden dots stay put";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Trajectory, CutOff, ::testing::Values(
    CutCase{"enemy_cuts_at_the_first_sample_against_it", "Enemy", 8},
    CutCase{"ground_is_passed_through", "Ground", -1},
    CutCase{"player_is_passed_through", "Player", -1},
    CutCase{"horse_is_passed_through", "Horse", -1}),
    [](const auto& info) { return std::string(info.param.name); });

// An enemy right across the path: sample 8 (z 6.4) lies inside it, so close
// that a sweep from there reports nothing; the line must still end there.
TEST(Trajectory, ASampleInsideAnEnemyCutsTheLine) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(R"({"name": "Wall", "tag": "Enemy", "position": [0, 5, 6.5],
                                "components": [{"type": "BoxCollider", "size": [8, 20, 1]}]})")),
              "");
    w.Frames(2);
    Trajectory::Instance->SetTrajectory({0, 0, 10}, {0, 5, 0}, 1, 45);
    const auto& dots = Trajectory::Instance->Dots();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(dots[i]->activeSelf(), i < 8) << "dot " << i;
}

// The same enemy across the path, its shape held away from its object's place:
// by the collider's centre, by the object's scale, or as a far part of a
// fighter whose other part stands well off. Wherever the shape lies, sample 8
// is inside it and the line ends there.
struct HeldAwayCase {
    const char* name;
    const char* enemy;
};
std::ostream& operator<<(std::ostream& os, const HeldAwayCase& c) { return os << c.name; }

class HeldAway : public ::testing::TestWithParam<HeldAwayCase> {};

TEST_P(HeldAway, AnEnemyShapeAwayFromItsObjectStillCutsTheLine) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene(GetParam().enemy)), "");
    w.Frames(2);
    Trajectory::Instance->SetTrajectory({0, 0, 10}, {0, 5, 0}, 1, 45);
    const auto& dots = Trajectory::Instance->Dots();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(dots[i]->activeSelf(), i < 8) << "dot " << i;
}

INSTANTIATE_TEST_SUITE_P(Trajectory, HeldAway, ::testing::Values(
    // A long wall from x -5 to 75, its middle 35 units off the path.
    HeldAwayCase{"by_the_colliders_centre", R"({"name": "Wall", "tag": "Enemy", "position": [100, 5, 6.5],
        "components": [{"type": "BoxCollider", "center": [-65, 0, 0], "size": [80, 20, 1]}]})"},
    HeldAwayCase{"by_the_objects_scale", R"({"name": "Wall", "tag": "Enemy", "position": [35, 5, 6.5], "scale": [4, 4, 4],
        "components": [{"type": "BoxCollider", "size": [20, 5, 0.25]}]})"},
    HeldAwayCase{"as_a_far_part_of_a_fighter", R"({"name": "Fighter", "tag": "Enemy", "position": [0, 5, 40],
        "components": [{"type": "BoxCollider", "size": [1, 1, 1]}],
        "children": [{"name": "Shield", "tag": "Enemy", "position": [0, 0, -33.5],
                      "components": [{"type": "BoxCollider", "size": [8, 20, 1]}]}]})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Trajectory, SampleAtTheWorldOriginCutsTheLine) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene()), "");
    Trajectory::Instance->SetTrajectory({0, 5, 10}, {1, 0, 0}, 1, 45);
    for (auto& dot : Trajectory::Instance->Dots()) EXPECT_TRUE(dot->activeSelf());
    // From the origin, the very first sample reads as the cut-off marker.
    Trajectory::Instance->SetTrajectory({0, 5, 10}, {0, 0, 0}, 1, 45);
    for (auto& dot : Trajectory::Instance->Dots()) {
        EXPECT_FALSE(dot->activeSelf());
        EXPECT_NE(dot->transform.position(), Vector3(0, 0, 0)) << "the dots keep their last places";
    }
}

TEST(Trajectory, ACountRaisedAfterCreationTouchesOnlyTheDotsThatExist) {
    TestWorld w;
    ASSERT_EQ(w.Build(Scene()), "");
    Trajectory::Instance->countTrajectoryDot = 25;
    Trajectory::Instance->SetTrajectory({0, 5, 10}, {1, 2, 3}, 1, 45);
    ASSERT_EQ(Trajectory::Instance->Dots().size(), 10u);
    for (auto& dot : Trajectory::Instance->Dots()) EXPECT_TRUE(dot->activeSelf());
    Trajectory::Instance->DisableTrajectory();
    for (auto& dot : Trajectory::Instance->Dots()) EXPECT_FALSE(dot->activeSelf());
}

TEST(Trajectory, PlayerFeedsTheDragWithoutTheSpread) {
    archery_test::RangeWorld r;
    ASSERT_TRUE(r.ready());
    r.Drag(640, 300, 640, 400, /*lift=*/false);
    const auto& dots = Trajectory::Instance->Dots();
    const Vector3 muzzle = r.bow->startFirePos->transform.position();
    EXPECT_LT(glm::distance(dots[0]->transform.position(), muzzle), 1e-5f);
    // Elevation 0.44 from the pitch, draw 100 px × 600 per unit; timeStep 0.004 in the range.
    const float draw = 100 * archery_test::kDragPerPixel * 600;
    const Vector3 n = glm::normalize(r.w.Find("Dummy/Body")->transform.position() - muzzle);
    const Vector3 launch = Vector3(n.x, 0.44f, n.z) * (18.52026f * draw / 125);
    for (int i : {1, 5, 12}) {
        const float t = draw * 0.004f * i * i / 225;
        const Vector3 expected = kGravity * (0.5f * t * t) + launch * t + muzzle;
        EXPECT_LT(glm::distance(dots[i]->transform.position(), expected), 1e-4f) << "dot " << i;
    }
    r.w.Release(0, 640, 400);
    r.w.Frames(1);
    for (auto& dot : dots) EXPECT_FALSE(dot->activeSelf());
}

}  // namespace
