// The player's one-finger control: drag, release, the input gate, facing,
// the weapon it creates, the hit flash, death and the victory sequence.
#include "combat/ArcheryScene.h"

#include "combat/Projectile.h"
#include "combat/Trajectory.h"
#include "economy/Data_LoaderController.h"
#include "enemies/Horse.h"
#include "flow/PauseController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Camera.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/BloodOverlay.h"
#include "platform/ui/LineRenderer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using namespace game;
using archery_test::kDragPerPixel;
using archery_test::RangeWorld;

namespace {

// By the figures below, 300 px is a drag of 0.1604, so 100 px is about 0.0535 and turns the pitch
// by about 4.01 degrees.
constexpr float kPitchPerPixel = 75 * kDragPerPixel;  // degrees of pitch per pixel of drag
// A full draw of 100 gives a factor of about 14.8. It scales a direction whose y is replaced by
// the elevation, so it is not the arrow's exact speed.
constexpr float kLaunch = 18.52026f / 125;            // launch speed per unit of draw

// The angle between two unit rotations. The absolute value is needed because q and -q are the same
// rotation, and the cap at 1 keeps rounding from sending acos out of its range and returning NaN.
float Degrees(const Quaternion& a, const Quaternion& b) {
    return glm::degrees(2 * std::acos(std::min(1.f, std::abs(glm::dot(a, b)))));
}

// ---------------------------------------------------------------- drag

struct DragCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    Vector2 start;
    // Pointer positions in pixels, not steps. The level drag ends at its starting height, 460 px
    // to the side, and must keep the pitch its first move gave.
    std::vector<Vector2> moves;
    // Degrees, held within -35 to 35. A positive pitch lowers the shot.
    float pitch;
    // From 0 to 100 and compared exactly, since it is truncated to a whole number. A pitch of 35
    // gives 0, a pitch of 0 gives 50 and -35 gives 100.
    float power;
};
// Lets a failing case be printed by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const DragCase& c) { return os << c.name; }

// Holds no state and only carries the parameter: each case builds its own RangeWorld.
class Drag : public ::testing::TestWithParam<DragCase> {};

TEST_P(Drag, SetsPitchPowerAndTheSpineBone) {
    const DragCase& c = GetParam();
    RangeWorld r;
    ASSERT_TRUE(r.ready());
    r.w.Press(0, c.start.x, c.start.y);
    for (const Vector2& m : c.moves) r.w.Move(0, m.x, m.y);
    // Allows one frame for the press and one for each move. The finger stays down, so the pose is
    // checked in the middle of the drag.
    r.w.Frames(1 + static_cast<int>(c.moves.size()));

    EXPECT_NEAR(r.player->aimPitch(), c.pitch, 1e-3f);
    EXPECT_EQ(r.player->drawPower(), c.power);
    EXPECT_TRUE(r.player->dragging());
    EXPECT_TRUE(r.bow->drawn());
    // The bone's whole local rotation must be the pitch about x, with no yaw or roll left in it.
    const Transform& bone = r.player->spineRotationY->transform;
    EXPECT_LT(Degrees(bone.localRotation(), math::FromEuler({c.pitch, 0, 0})), 0.01f);
}

// Power is (35 − pitch) × 100 / 70 truncated: 44.27 gives 44 and 55.73 gives 55.
INSTANTIATE_TEST_SUITE_P(Player, Drag, ::testing::Values(
    DragCase{"pull_up_lowers_the_shot", {640, 300}, {{640, 400}}, 100 * kPitchPerPixel, 44},
    DragCase{"pull_down_raises_the_shot", {640, 400}, {{640, 300}}, -100 * kPitchPerPixel, 55},
    DragCase{"long_pull_down_pins_at_minus_35", {1200, 700}, {{100, 20}}, -35, 100},
    DragCase{"long_pull_up_pins_at_35", {100, 20}, {{1200, 700}}, 35, 0},
    DragCase{"level_drag_keeps_the_pitch", {640, 300}, {{640, 400}, {1100, 300}}, 100 * kPitchPerPixel, 44},
    DragCase{"zero_length_drag_changes_nothing", {640, 360}, {{640, 360}}, 0, 50}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- release

struct ReleaseCase {
    const char* name;
    bool tapAfterAShot;  // a press and lift without a move, after an ordinary shot
    Vector2 start, end;
    // Takes the place of the aim direction's y. Pulling down 300 px gives a pitch of about -12.03,
    // a power of 67.19 truncated to 67, and so 0.67.
    float elevation;     // power / 100 from the drag
    // How far the string is drawn, up to 100. It comes from the drag's length alone and is
    // separate from the power: 100 px gives about 32.1.
    float draw;
};
std::ostream& operator<<(std::ostream& os, const ReleaseCase& c) { return os << c.name; }

class Release : public ::testing::TestWithParam<ReleaseCase> {};

// Works out the launch vector independently from the aim, the elevation, the draw and a replayed
// spread, then compares it with the velocity of the arrow that was fired.
TEST_P(Release, LaunchesTheArrowWithTheExactVector) {
    const ReleaseCase& c = GetParam();
    RangeWorld r;
    ASSERT_TRUE(r.ready());
    if (c.tapAfterAShot) {
        // A complete shot first: it leaves its pointer position behind in the player, and the tap
        // that follows is measured against it.
        r.Drag(640, 300, 640, 400);
        r.w.Press(0, c.start.x, c.start.y);
    } else {
        r.w.Press(0, c.start.x, c.start.y);
        r.w.Move(0, c.end.x, c.end.y);
    }
    r.w.Frames(c.tapAfterAShot ? 1 : 2);
    // The tap case already has the first shot's arrow in the scene, so the new one is recognised
    // by the count going up by one.
    const size_t before = r.Arrows().size();

    const Vector3 muzzle = r.bow->startFirePos->transform.position();
    // Normalised in all three axes before y is replaced, so a height difference between muzzle and
    // body shortens the x and z parts.
    const Vector3 n = glm::normalize(r.w.Find("Dummy/Body")->transform.position() - muzzle);
    // The spread is pinned by the seed: draw it once here, then replay the same sequence.
    Random::InitState(4242);
    // Drawn in separate statements to fix the order, x before z. The shot has to use the seeded
    // sequence in that same order for the values to match.
    const float rx = Random::Range(-0.1f, 0.1f);
    const float rz = Random::Range(-0.1f, 0.1f);
    // Any other random draw between this reseeding and the shot would shift the sequence and
    // change the expected spread.
    Random::InitState(4242);
    r.w.Release(0, c.end.x, c.end.y);
    r.w.Frames(1);

    const auto arrows = r.Arrows();
    ASSERT_EQ(arrows.size(), before + 1);
    GameObject* arrow = arrows.back();
    // For the 100 px pull, y is 0.44 * 0.148 * 32.08, about 2.09. The spread is added after the
    // scaling, so it does not grow with the draw, and it leaves the height alone.
    const Vector3 expected = Vector3(n.x, c.elevation, n.z) * kLaunch * c.draw + Vector3(rx, 0, rz);
    const Vector3 v = arrow->GetComponent<Rigidbody>()->velocity();  // mass 1: velocity = launch vector
    EXPECT_NEAR(v.x, expected.x, 1e-3f);
    EXPECT_NEAR(v.y, expected.y, 1e-3f);
    EXPECT_NEAR(v.z, expected.z, 1e-3f);
    EXPECT_LT(glm::distance(arrow->transform.position(), muzzle), 1e-4f);
    auto* projectile = arrow->GetComponent<Projectile>();
    EXPECT_EQ(projectile->parentCharacter.Get(), r.player);
    EXPECT_FLOAT_EQ(projectile->damage, 25);  // the arrow's 25 + the wooden bow's 0

    // After the shot: power 0, pitch back to 0, both points at the pointer in pixels, bow released.
    EXPECT_EQ(r.player->drawPower(), 0);
    EXPECT_EQ(r.player->aimPitch(), 0);
    // These leftovers explain the tap case. They are in pixels while a drag is measured in
    // fractions, so the distance to them is far above 1/6 and the draw is capped at 100.
    EXPECT_EQ(r.player->dragStart(), Vector3(c.end, 0));
    EXPECT_EQ(r.player->dragPoint(), Vector3(c.end, 0));
    // -1 stands for no finger, so the next touch can be taken up.
    EXPECT_EQ(r.player->trackedFinger(), -1);
    EXPECT_FALSE(r.bow->drawn());
    EXPECT_FALSE(r.bow->handArrow()->activeSelf());
    for (auto& dot : Trajectory::Instance->Dots()) EXPECT_FALSE(dot->activeSelf());
}

// Draw = drag length × 600 up to 100: 300 px is 0.1604 (96.2), 312 px reaches 1/6.
INSTANTIATE_TEST_SUITE_P(Player, Release, ::testing::Values(
    ReleaseCase{"short_pull_up", false, {640, 300}, {640, 400}, 0.44f, 100 * kDragPerPixel * 600},
    ReleaseCase{"pull_down_300px", false, {640, 400}, {640, 100}, 0.67f, 300 * kDragPerPixel * 600},
    ReleaseCase{"pull_reaching_a_sixth_draws_full", false, {640, 400}, {640, 88}, 0.67f, 100},
    // The stale point is the last shot's pointer in pixels: full draw, and the elevation the shot left, 0.
    ReleaseCase{"tap_measures_against_the_stale_point", true, {640, 400}, {640, 400}, 0, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// Firing clears the aim and lets the other touches be read in the same frame. Without a target the
// lift ends the player's handling of input for that frame and leaves the aim as it was.
TEST(Player, ReleaseWithoutATargetFiresNothingAndEndsTheFrame) {
    for (bool withTarget : {false, true}) {
        SCOPED_TRACE(withTarget ? "with a target" : "without a target");
        RangeWorld r("", withTarget);
        ASSERT_TRUE(r.ready());
        r.w.Press(0, 640, 300);
        r.w.Move(0, 640, 400);
        r.w.Frames(2);
        // The first finger lifts while a second one goes down in the same frame.
        r.w.Release(0, 640, 400);
        r.w.Press(1, 200, 200);
        r.w.Frames(1);
        for (auto& dot : Trajectory::Instance->Dots()) EXPECT_FALSE(dot->activeSelf());
        EXPECT_FALSE(r.player->dragging());
        if (withTarget) {
            EXPECT_EQ(r.Arrows().size(), 1u);
            EXPECT_EQ(r.player->trackedFinger(), 1) << "the next touch is adopted in the same frame";
        } else {
            // No shot means no reset either: the pitch, the power of 44, the drawn bow and the
            // arrow in the hand all stay as the drag left them.
            EXPECT_TRUE(r.Arrows().empty());
            EXPECT_EQ(r.player->trackedFinger(), -1) << "the other touches wait for the next frame";
            EXPECT_NEAR(r.player->aimPitch(), 100 * kPitchPerPixel, 1e-3f);
            EXPECT_EQ(r.player->drawPower(), 44);
            EXPECT_TRUE(r.bow->drawn());
            EXPECT_TRUE(r.bow->handArrow()->activeSelf());
        }
    }
}

TEST(Player, SecondFingerIsIgnoredUntilTheFirstEnds) {
    RangeWorld r;
    ASSERT_TRUE(r.ready());
    r.w.Press(0, 640, 300);
    r.w.Frames(1);
    r.w.Press(1, 100, 100);
    // A move of 500 px that would turn the pitch far if finger 1 were tracked. Finger 0 holds the
    // player, so nothing may change.
    r.w.Move(1, 100, 600);
    r.w.Frames(2);
    EXPECT_EQ(r.player->trackedFinger(), 0);
    EXPECT_EQ(r.player->aimPitch(), 0);
    EXPECT_FALSE(r.player->dragging());

    // Lifting a finger that never moved still fires. In the same frame the waiting finger is
    // adopted, although its press came frames earlier.
    r.w.Release(0, 640, 300);
    r.w.Move(1, 100, 650);
    r.w.Frames(1);
    EXPECT_EQ(r.Arrows().size(), 1u);
    EXPECT_EQ(r.player->trackedFinger(), 1);
    // Only a move made after the adoption counts as a drag, hence one more step of 10 px.
    r.w.Move(1, 100, 640);
    r.w.Frames(1);
    EXPECT_TRUE(r.player->dragging());
    EXPECT_NE(r.player->aimPitch(), 0);
}

// The Help calls drive the aim directly, without touches, and take positions in drag units instead
// of pixels.
TEST(Player, TutorialDragAimsAtTheTargetOrAtTheWorldPoint) {
    for (bool withTarget : {false, true}) {
        SCOPED_TRACE(withTarget ? "with a target" : "without a target");
        RangeWorld r("", withTarget);
        ASSERT_TRUE(r.ready());
        r.player->HelpStart({0, 0, 0});
        EXPECT_TRUE(r.bow->drawn());
        // Down and left by 0.1 each: d = 0.1414, pitch -10.61, power 65 (65.15 truncated).
        r.player->HelpMove({-0.1f, -0.1f, 0});
        EXPECT_NEAR(r.player->aimPitch(), -75 * std::sqrt(0.02f), 1e-3f);
        EXPECT_EQ(r.player->drawPower(), 65);
        r.w.Frames(1);
        EXPECT_FALSE(r.player->dragging()) << "a scripted drag draws no preview";
        for (auto& dot : Trajectory::Instance->Dots()) EXPECT_FALSE(dot->activeSelf());

        const Vector3 muzzle = r.bow->startFirePos->transform.position();
        // Without a target the scripted shot heads for the fixed world point (10, 0, 0), whereas a
        // player's own release would fire nothing.
        const Vector3 aim = withTarget ? r.w.Find("Dummy/Body")->transform.position() : Vector3(10, 0, 0);
        const Vector3 n = glm::normalize(aim - muzzle);
        Random::InitState(99);
        const float rx = Random::Range(-0.1f, 0.1f);
        const float rz = Random::Range(-0.1f, 0.1f);
        Random::InitState(99);
        // Fires within the call: the arrow is counted and its velocity read with no frame in
        // between.
        r.player->HelpFire();
        const auto arrows = r.Arrows();
        ASSERT_EQ(arrows.size(), 1u);
        // The draw is 0.1414 * 600, about 84.9, so it stays below the cap of 100. The elevation is
        // the truncated power of 65 over 100.
        const Vector3 expected = Vector3(n.x, 0.65f, n.z) * (kLaunch * std::sqrt(0.02f) * 600) + Vector3(rx, 0, rz);
        EXPECT_LT(glm::distance(arrows[0]->GetComponent<Rigidbody>()->velocity(), expected), 1e-3f);
        EXPECT_EQ(r.player->drawPower(), 0);
        EXPECT_EQ(r.player->aimPitch(), 0);
        EXPECT_FALSE(r.bow->drawn());
    }
}

// ---------------------------------------------------------------- input gate

struct GateCase {
    const char* name;
    std::string extra;                         // scene objects added to the range
    // May be empty, for cases whose scene or saved key already sets up the state.
    std::function<void(RangeWorld&)> setUp;    // after the start
    bool blocked;
    // Has a default so that most cases can leave it out.
    const char* savedKey = nullptr;            // stored before the scene loads
};
std::ostream& operator<<(std::ostream& os, const GateCase& c) { return os << c.name; }

class InputGate : public ::testing::TestWithParam<GateCase> {};

// Makes the same unfinished drag in every case and checks that it is either ignored entirely or
// handled as usual.
TEST_P(InputGate, BlocksTouchesAndPose) {
    const GateCase& c = GetParam();
    // The callback runs before the scene loads. A key stored any later would come too late for the
    // overlay, which goes during loading.
    RangeWorld r({c.extra, true, [&c] {
        if (c.savedKey) Data_LoaderController::SetBool(c.savedKey, true);
    }});
    ASSERT_TRUE(r.ready());
    if (c.setUp) c.setUp(r);
    // Read after setUp, so the comparison shows only what the drag does to the bone and not what
    // the case's own state did.
    const Quaternion spine = r.player->spineRotationY->transform.localRotation();
    // The finger is kept down, because lifting it would reset the tracked finger and the pitch
    // that are checked next.
    r.Drag(640, 300, 640, 400, /*lift=*/false);
    if (c.blocked) {
        EXPECT_EQ(r.player->trackedFinger(), -1);
        EXPECT_FALSE(r.bow->drawn());
        EXPECT_EQ(r.player->aimPitch(), 0);
        EXPECT_EQ(r.player->spineRotationY->transform.localRotation(), spine);
    } else {
        EXPECT_EQ(r.player->trackedFinger(), 0);
        EXPECT_TRUE(r.bow->drawn());
        EXPECT_NEAR(r.player->aimPitch(), 100 * kPitchPerPixel, 1e-3f);
    }
}

// The state comes from a change after the start, from objects added to the scene or from a saved
// key. The two horse cases differ only in whether the hand is active: with the hand hidden, the
// same component blocks nothing.
INSTANTIATE_TEST_SUITE_P(Player, InputGate, ::testing::Values(
    GateCase{"dead", "", [](RangeWorld& r) { r.player->isDead = true; }, true},
    GateCase{"paused", R"({"name": "Pause", "components": [{"type": "PauseController", "isStatusPause": true}]})",
             nullptr, true},
    GateCase{"laughing", "", [](RangeWorld& r) { r.player->HahahaBoss(); }, true},
    GateCase{"shooting_tutorial", R"({"name": "Overlay", "children": [{"name": "Hand",
             "components": [{"type": "HelpHand"}]}]})", nullptr, true},
    GateCase{"horse_tutorial_hand_shown", R"({"name": "HorseHelp", "components": [{"type": "HelpHandHorse",
             "hand": "HorseHelp/Overlay/Hand"}], "children": [{"name": "Overlay", "children": [{"name": "Hand"}]}]})",
             nullptr, true},
    GateCase{"horse_tutorial_hand_hidden", R"({"name": "HorseHelp", "components": [{"type": "HelpHandHorse",
             "hand": "HorseHelp/Overlay/Hand"}], "children": [{"name": "Overlay", "children": [{"name": "Hand",
             "active": false}]}]})", nullptr, false},
    // With the tutorial saved its overlay goes as the scene loads, and the player can shoot at once.
    GateCase{"shooting_tutorial_done", R"({"name": "Overlay", "children": [{"name": "Hand",
             "components": [{"type": "HelpHand"}]}]})", nullptr, false, "Tutorial"}),
    [](const auto& info) { return std::string(info.param.name); });

// The pause blocks touches, as the gate cases show, but a preview already on screen must still be
// worked out anew each frame.
TEST(Player, PreviewKeepsFollowingADragHeldThroughAPause) {
    RangeWorld r(R"({"name": "Pause", "components": [{"type": "PauseController"}]})");
    ASSERT_TRUE(r.ready());
    r.Drag(640, 300, 640, 400, /*lift=*/false);
    const auto& dots = Trajectory::Instance->Dots();
    // Must be shown already, so that the position stored next belongs to a live preview.
    ASSERT_TRUE(dots[10]->activeSelf());
    const Vector3 before = dots[10]->transform.position();
    PauseController::Instance->isStatusPause = true;
    r.w.Find("Dummy")->transform.SetPosition({4, 0, 10});  // the aim direction turns right
    r.w.Frames(1);
    EXPECT_TRUE(dots[10]->activeSelf());
    // The target moved towards +x, so the dot must shift that way too if the path was recomputed
    // during the pause.
    EXPECT_GT(dots[10]->transform.position().x, before.x + 0.1f);
}

// ---------------------------------------------------------------- facing and weapon

TEST(Player, ChangeFacesTheTargetAndAimsAtItsLastBodyPart) {
    // Starts with no target, so the one checked below can only have come from Change.
    RangeWorld r("", /*aim=*/false);
    ASSERT_TRUE(r.ready());
    auto* dummy = r.w.Find("Dummy")->GetComponent<Character>();
    dummy->transform().SetPosition({5, 0, 5});
    // A second Body entry: the last one wins.
    dummy->CharacterBodies.push_back(dummy->CharacterBodies[0]);
    // The copy keeps the Body part type and only its object changes, so finding the Head as target
    // proves that the later entry was used.
    dummy->CharacterBodies.back().part = r.w.Find("Dummy/Head");
    r.player->Change(dummy);
    EXPECT_EQ(r.player->target.Get(), r.w.Find("Dummy/Head"));
    Transform& root = r.player->transform();
    // The fighter is 5 to the right and 5 ahead, which makes a yaw of 45 degrees.
    EXPECT_NEAR(root.eulerAngles().y, 45, 1e-3f);

    // The stored facing is laid on the root every frame.
    root.SetLocalEulerAngles({0, 200, 0});
    r.w.Frames(1);
    EXPECT_NEAR(root.eulerAngles().y, 45, 1e-3f);
    // The same target again after being turned away, or from another place: turned afresh each time.
    root.SetLocalEulerAngles({0, 200, 0});
    // No frame runs before the check, so Change itself must turn the root, even for a target it
    // already has.
    r.player->Change(dummy);
    EXPECT_NEAR(root.eulerAngles().y, 45, 1e-3f);
    const Vector3 home = root.position();
    // From 10 further right, the fighter at x = 5 is 5 to the left and 5 ahead: -45 degrees, read
    // back as 315.
    root.SetPosition(home + Vector3(10, 0, 0));
    r.player->Change(dummy);
    EXPECT_NEAR(root.eulerAngles().y, 315, 1e-3f);
    root.SetPosition(home);

    // A fighter without a Body entry keeps the old target.
    dummy->CharacterBodies.clear();
    dummy->transform().SetPosition({-5, 0, 5});
    r.player->Change(dummy);
    EXPECT_EQ(r.player->target.Get(), r.w.Find("Dummy/Head"));
    EXPECT_NEAR(root.eulerAngles().y, 315, 1e-3f);

    // A horse is aimed at as a whole object, not through a list of body parts. Standing straight
    // behind, it turns the player to 180 degrees.
    GameObject* horseObject = r.w.world().CreateObject("Horse");
    horseObject->transform.SetPosition({0, 0, -5});
    r.player->Change(horseObject->AddComponent<Horse>());
    EXPECT_EQ(r.player->target.Get(), horseObject);
    EXPECT_NEAR(root.eulerAngles().y, 180, 1e-3f);
}

TEST(Player, SpawnWeaponCreatesEveryEquippedBowAndKeepsTheLast) {
    // Owned and equipped besides the default bow; the catalogue's order decides: Recurve, then Dragon.
    RangeWorld r({"", true, [] {
        // Saved with Dragon first, the reverse of the expected order, so the result shows that the
        // order of saving has no influence.
        for (const char* id : {"Bow_Dragon", "Bow_Recurve"}) {
            Data_LoaderController::SetBool(std::string("Buy_") + id, true);
            Data_LoaderController::SetBool(std::string("Equip_") + id, true);
        }
    }});
    ASSERT_TRUE(r.ready());
    // The bows are created as children of the left arm. Other children are skipped by looking for
    // a Bow component.
    const Transform& hand = r.player->LeftArm->transform;
    std::vector<std::string> names;
    for (Transform* child : hand.children())
        if (auto* bow = child->gameObject().GetComponent<Bow>()) {
            names.push_back(child->gameObject().name);
            EXPECT_TRUE(bow->isPlayer);
            EXPECT_EQ(bow->RightArm.Get(), r.player->RightArm.Get());
        }
    EXPECT_EQ(names, (std::vector<std::string>{"Bow_Wood", "Bow_Recurve", "Bow_Dragon"}));
    // Every equipped bow stays on the arm, but only the last one created becomes the weapon in
    // use. Its damage of 25 tells it from the wooden bow's 0.
    EXPECT_EQ(r.player->weapon->gameObject().name, "Bow_Dragon");
    EXPECT_FLOAT_EQ(r.player->weapon->parametrWeapon.damage, 25);
    EXPECT_FLOAT_EQ(r.player->MaxHealth, 100);
}

// ---------------------------------------------------------------- hits, death, victory

TEST(Player, HitsFlashTheOverlayAndDeathOpensTheDefeatScreen) {
    RangeWorld r;
    ASSERT_TRUE(r.ready());
    auto* overlay = Camera::main()->gameObject().GetComponent<BloodOverlay>();
    r.player->Damage(30, nullptr, nullptr);
    EXPECT_FLOAT_EQ(r.player->Health, 70);
    // The flash is set inside Damage, with no frame needed. Both alpha limits become 0.4, which
    // leaves the overlay no range to move in until the restore.
    EXPECT_FLOAT_EQ(overlay->fadeSpeed, 10);
    EXPECT_FLOAT_EQ(overlay->minAlpha, 0.4f);
    EXPECT_FLOAT_EQ(overlay->maxAlpha, 0.4f);
    // The restore counts real time: it comes while the game is stopped.
    Time::SetTimeScale(0);
    // The two waits place the restore between 1.4 and 1.6 s after the hit.
    r.w.Seconds(1.4);
    EXPECT_FLOAT_EQ(overlay->maxAlpha, 0.4f);
    r.w.Seconds(0.2);
    EXPECT_FLOAT_EQ(overlay->fadeSpeed, 0.5f);
    EXPECT_FLOAT_EQ(overlay->minAlpha, 0);
    EXPECT_FLOAT_EQ(overlay->maxAlpha, 0);
    // The time scale is shared by the whole game, so it is put back before the shot and the death
    // that follow.
    Time::SetTimeScale(1);

    // Draws the bow first, so that the death has a drawn string to let go.
    r.w.Press(0, 640, 300);
    r.w.Frames(1);
    ASSERT_TRUE(r.bow->drawn());
    // More than the 70 health left after the first hit.
    r.player->Damage(100, nullptr, nullptr);  // contactless and fatal: through KillPlayer
    EXPECT_TRUE(r.player->isDead);
    EXPECT_TRUE(r.bow->holderDead());
    // The death is flagged at once, but the string's line is checked only after the bow has had a
    // frame to update it.
    r.w.Frames(1);
    const auto* line = r.bow->lineRenderer.Get();
    EXPECT_EQ(line->GetPosition(1), r.bow->b->transform.position()) << "a dead holder's string is straight";
    EXPECT_FALSE(r.w.Find("GameOver/Panel")->activeSelf());
    // The defeat panel opens after a delay: still closed one frame after the death, open within
    // about 2.1 s.
    r.w.Seconds(2.1);
    EXPECT_TRUE(r.w.Find("GameOver/Panel")->activeSelf());

    // Hit again after death: the flash, nothing else.
    overlay->maxAlpha = 0;
    const float health = r.player->Health;
    r.player->Damage(10, nullptr, nullptr);
    EXPECT_FLOAT_EQ(overlay->maxAlpha, 0.4f);
    EXPECT_FLOAT_EQ(r.player->Health, health);
}

// Each laugh flips the saved AnimHappy flag, and the flag picks the animation: a stored false
// gives HahahaBoss_1 and a stored true gives HahahaBoss_2. A fresh save plays number 2 first, just
// as a stored true does.
TEST(Player, VictoryLaughsAlternateFromAFreshSave) {
    RangeWorld r;
    ASSERT_TRUE(r.ready());
    auto* animator = r.player->gameObject().GetComponent<Animator>();
    auto* recording = Audio::Recording();
    ASSERT_NE(recording, nullptr);
    // The finger stays down with the bow drawn, so the laugh has something to release.
    r.w.Press(0, 640, 300);
    r.w.Frames(1);
    ASSERT_TRUE(r.bow->drawn());

    // Taken before the first laugh turns the upper body, as the pose to which every round must
    // return.
    const Quaternion rest = r.player->spineRotationX->transform.localRotation();
    const char* expected[] = {"HahahaBoss_2", "HahahaBoss_1", "HahahaBoss_2"};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The laughing state, the released bow and the turn of 175 degrees all take effect within
        // the call. The animation follows only later.
        r.player->HahahaBoss();
        EXPECT_TRUE(r.player->laughing());
        EXPECT_FALSE(r.bow->drawn());
        EXPECT_LT(Degrees(r.player->spineRotationX->transform.localRotation(), math::FromEuler({0, 175, 0})), 0.01f);
        // The waits add up from the call: still idle at 2.9 s, laughing animation at 3.1 s, cheer
        // heard by 4.1 s, still laughing at 6.9 s and finished by 7.2 s.
        r.w.Seconds(2.9);
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "ArcherIdle");
        r.w.Seconds(0.2);
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, expected[round]);
        EXPECT_EQ(Data_LoaderController::GetBool("AnimHappy"), round == 1);
        // The recording keeps the sounds of earlier rounds, so each round counts from its own
        // starting number.
        const size_t happyBefore = recording->Plays("cheer").size();
        r.w.Seconds(1);
        EXPECT_EQ(recording->Plays("cheer").size(), happyBefore + 1);
        r.w.Seconds(2.8);
        EXPECT_TRUE(r.player->laughing());
        // The log also adds up over the rounds. The count must not rise before the laugh ends, and
        // then by exactly one, which tells this round's opening from the earlier ones.
        EXPECT_EQ(r.w.CountLogged("OpenStageComplete"), round);
        r.w.Seconds(0.3);
        EXPECT_FALSE(r.player->laughing());
        EXPECT_LT(Degrees(r.player->spineRotationX->transform.localRotation(), rest), 0.01f)
            << "the upper body turns back to shoot again";
        EXPECT_EQ(r.w.CountLogged("OpenStageComplete"), round + 1);
        EXPECT_TRUE(r.w.Find("StageComplete/Panel")->activeSelf());
    }
}

}  // namespace
