// Playing controllers: events fire once per crossing of their time, keyed
// poses, root motion, triggers and conditions, and the parameter interface.
#include "platform/anim/Animator.h"

#include "platform/anim/AnimatorController.h"
#include "platform/core/Time.h"
#include "platform/data/Registry.h"
#include "platform/ui/ScreenRect.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestWorld;

namespace {

// Hears animation events; Hit may play another state of the same animator.
class AnimEventSink : public Component {
public:
    // The two counters tell which event reached the sink, and playOnHit stays empty unless a test
    // wants Hit to change state.
    int hits = 0, others = 0;
    std::string playOnHit;
    // The count goes up before Play is called, so the event that switches states is itself
    // counted. The Animator is looked up on the sink's own object, which must have one whenever
    // playOnHit is set.
    void Hit() {
        ++hits;
        if (!playOnHit.empty()) gameObject().GetComponent<Animator>()->Play(playOnHit);
    }
    void Other() { ++others; }
};
// The strings registered here are the names the test clips put in an event's "function". A name
// that no component registers, such as "Missing" below, reaches nobody and is logged.
ARCHERY_KIND(AnimEventSink) { kind.Op("Hit", &AnimEventSink::Hit).Op("Other", &AnimEventSink::Other); }

// Parses a controller from text under the file name "test.json". A parse failure is reported with
// its message but does not stop the test, because EXPECT_TRUE goes on, so the caller then receives
// a null controller.
std::shared_ptr<const AnimatorController> Controller(const std::string& json) {
    std::string error;
    auto c = AnimatorController::Parse(json, "test.json", error);
    EXPECT_TRUE(c) << error;
    return c;
}

// An object "Hero" with Body/Arm below it, an Animator and an event sink.
struct Rig {
    // Plain pointers that free nothing: the objects come from the World given to MakeRig, so a Rig
    // is used only while that world is alive.
    GameObject* hero;
    Animator* animator;
    AnimEventSink* sink;
};
// Builds Hero > Body > Arm, so that clip tracks can address "Body" and "Body/Arm" relative to the
// object holding the Animator. The names matter: renaming one here would leave the keyed paths in
// the JSON below without an object.
Rig MakeRig(World& world, const std::string& controllerJson) {
    GameObject* hero = world.CreateObject("Hero");
    GameObject* body = world.CreateObject("Body");
    GameObject* arm = world.CreateObject("Arm");
    body->transform.SetParent(&hero->transform, false);
    arm->transform.SetParent(&body->transform, false);
    auto* sink = hero->AddComponent<AnimEventSink>();
    auto* animator = hero->AddComponent<Animator>();
    animator->controller = Controller(controllerJson);
    return {hero, animator, sink};
}

// Writes a controller with one clip "c" and one state "S". With no defaultState given, the
// animator starts in that state by itself. `events` is pasted unchecked between the brackets, so
// it may be empty, one object or several separated by commas.
std::string OneClip(float length, bool loop, const std::string& events) {
    return R"({"clips": [{"name": "c", "length": )" + std::to_string(length) + R"(, "loop": )" +
           (loop ? "true" : "false") + R"(, "events": [)" + events + R"(]}],
              "states": [{"name": "S", "clip": "c"}]})";
}

// Each row counts how often the clip's time passes the event. At normal speed three seconds cross
// 0.33, 1.33 and 2.33, giving 3; at speed 2 the clip runs six seconds and gives 6; at half time
// scale it runs 1.5 seconds and crosses 0.33 and 1.33, giving 2. An event at 0 fires at 0, 1 and 2
// within 2.5 seconds. The single step of 10.5 seconds must still report each pass, 0.33 up to
// 10.33, which makes 11.
TEST(AnimationEvents, FireOncePerCrossingScaledBySpeedAndTimeScale) {
    struct Case {
        const char* what;
        float length;
        bool loop;
        float eventTime;
        // `speed` belongs to the animator and `timeScale` to the whole game clock. `seconds` is
        // unscaled time, which is why a time scale of 0 still runs its three seconds and expects
        // no event. `frameTime` decides where the steps fall: with 0.07 the fourteenth step goes
        // from 0.91 to 0.98 over the event at 0.95, and the next one wraps.
        float speed, timeScale, frameTime, seconds;
        bool enabled;
        int expected;
    } cases[] = {
        {"loop, three passes", 1, true, 0.33f, 1, 1, 1 / 60.f, 3, true, 3},
        {"double playback speed", 1, true, 0.33f, 2, 1, 1 / 60.f, 3, true, 6},
        {"half time scale", 1, true, 0.33f, 1, 0.5f, 1 / 60.f, 3, true, 2},
        {"playback speed 0", 1, true, 0.33f, 0, 1, 1 / 60.f, 3, true, 0},
        {"time scale 0", 1, true, 0.33f, 1, 0, 1 / 60.f, 3, true, 0},
        {"animator switched off", 1, true, 0.33f, 1, 1, 1 / 60.f, 3, false, 0},
        {"event at 0: start and every wrap", 1, true, 0, 1, 1, 1 / 60.f, 2.5f, true, 3},
        {"event on a frame boundary", 1, true, 0.5f, 1, 1, 1 / 60.f, 1.2f, true, 1},
        {"steps straddling the wrap", 1, true, 0.95f, 1, 1, 0.07f, 2, true, 2},
        {"one big step over eleven passes", 1, true, 0.33f, 1, 1, 10.5f, 10.5f, true, 11},
        {"one-shot clip plays once", 1, false, 0.9f, 1, 1, 1 / 60.f, 3, true, 1},
        {"event at the end of a one-shot clip", 1, false, 1, 1, 1, 1 / 60.f, 3, true, 1},
    };
    for (const Case& c : cases) {
        TestWorld::Options o;
        // The frame length is an option of the world's construction, so it has to be set before
        // the TestWorld is made.
        o.frameTime = c.frameTime;
        TestWorld w(o);
        Rig rig = MakeRig(w.world(), OneClip(c.length, c.loop,
                                             R"({"time": )" + std::to_string(c.eventTime) + R"(, "function": "Hit"})"));
        rig.animator->speed = c.speed;
        rig.animator->enabled = c.enabled;
        // The time scale is set through a static call, not on the rig, so each row writes its own
        // value, including the plain 1.
        Time::SetTimeScale(c.timeScale);
        w.Seconds(c.seconds);
        EXPECT_EQ(rig.sink->hits, c.expected) << c.what;
    }
}

TEST(AnimationEvents, ReachEveryComponentWithTheOperationAndWarnOnceWithoutOne) {
    TestWorld w;
    Rig rig = MakeRig(w.world(), OneClip(1, true, R"({"time": 0.2, "function": "Hit"},
                                                    {"time": 0.4, "function": "Missing"})"));
    // A second sink on the same object shows that an event goes to each component with the
    // operation and does not stop at the first.
    auto* second = rig.hero->AddComponent<AnimEventSink>();
    rig.hero->SetActive(false);  // hidden: not animated
    w.Seconds(1);
    EXPECT_EQ(rig.sink->hits, 0);
    rig.hero->SetActive(true);
    // Two seconds of a one-second loop cross each event time twice. Both sinks therefore count 2,
    // while the two crossings of "Missing" give a single warning, which also names the object.
    w.Seconds(2);
    EXPECT_EQ(rig.sink->hits, 2);
    EXPECT_EQ(second->hits, 2);
    EXPECT_EQ(w.CountLogged("\"Missing\""), 1);
    EXPECT_TRUE(w.Logged("Hero"));
}

TEST(AnimationEvents, AnEventThatPlaysAnotherStateEndsTheOldClipsStep) {
    TestWorld::Options o;
    // Without the state change, this step would cross 0.2, 0.6 and 1.2, giving two Hits and one
    // Other.
    o.frameTime = 1.5f;  // one step crossing Hit, Other and Hit again
    TestWorld w(o);
    Rig rig = MakeRig(w.world(), R"({
        "clips": [{"name": "a", "length": 1, "loop": true,
                   "events": [{"time": 0.2, "function": "Hit"}, {"time": 0.6, "function": "Other"}]},
                  {"name": "b", "length": 1, "loop": true}],
        "states": [{"name": "A", "clip": "a"}, {"name": "B", "clip": "b"}]})");
    // The first Hit, at 0.2, plays B from inside the event call. The rest of the step belongs to a
    // clip that is no longer current, so its events at 0.6 and 1.2 must not fire.
    rig.sink->playOnHit = "B";
    w.Frames(1);
    EXPECT_EQ(rig.sink->hits, 1);
    EXPECT_EQ(rig.sink->others, 0);
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo().IsName("B"));
    // B was entered at time 0 by the event and carries on from there next frame.
    w.Frames(1);
    // One step of 1.5 seconds on a clip of length 1 gives 1.5: the normalised time of a looping
    // clip counts whole passes and is not wrapped back into 0 to 1. Had the leftover of the first
    // step been given to B, the value would be higher.
    EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.5f, 1e-4f);
}

TEST(AnimationExitTime, ABigStepCarriesOverIntoTheNextState) {
    TestWorld w;
    Rig rig = MakeRig(w.world(), R"({
        "clips": [{"name": "swing", "length": 0.5, "events": [{"time": 0.4, "function": "Other"}]},
                  {"name": "idle", "length": 1, "loop": true, "events": [{"time": 0.1, "function": "Hit"}]}],
        "states": [{"name": "Swing", "clip": "swing"}, {"name": "Idle", "clip": "idle"}],
        "transitions": [{"from": "Swing", "to": "Idle", "exitTime": 1}]})");
    // Advance is called directly so that the step is exactly two seconds, with no frame loop to
    // cut it up. The animator starts in Swing, the first state listed, and an exitTime of 1 means
    // the end of its 0.5 second clip.
    rig.animator->Advance(2.0f);
    // 0.5 s of Swing, then 1.5 s of Idle: its event at 0.1 and 1.1.
    EXPECT_EQ(rig.sink->others, 1);
    // A third Hit would need Idle to reach 2.1 seconds, and it stops at 1.5.
    EXPECT_EQ(rig.sink->hits, 2);
    const AnimatorStateInfo info = rig.animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Idle"));
    // Idle's clip is one second long, so the 1.5 seconds left over after Swing read as 1.5.
    // Dropping the remainder at the transition would give 0 here.
    EXPECT_NEAR(info.normalizedTime, 1.5f, 1e-5f);
}

// The clip lasts 2 seconds, so a normalised 0.25 is 0.5 seconds: the arm is at y = 4 × 0.25 = 1
// and yaw 90 × 0.25 = 22.5, and the scale, keyed from 1 to 2 over the first second, is 1.5. At
// 0.75 the time is 1.5 seconds, past the last scale key, so the scale holds at 2. The track with
// an empty path poses the animator's own object.
TEST(AnimationPose, PlayAtANormalisedTimePosesTheKeyedObjects) {
    TestWorld w;
    Rig rig = MakeRig(w.world(), R"({
        "clips": [{"name": "draw", "length": 2, "tracks": [
            {"path": "Body/Arm", "position": [[0, 0, 0, 0], [2, 0, 4, 0]], "rotation": [[0, 0, 0, 0], [2, 0, 90, 0]]},
            {"path": "", "scale": [[0, 1, 1, 1], [1, 2, 2, 2]]}]}],
        "states": [{"name": "Scrub", "clip": "draw", "speed": 0}, {"name": "Swing", "clip": "draw"}]})");
    // Find takes a path relative to Hero. The result is dereferenced at once, so the path must
    // match what MakeRig builds.
    Transform& arm = *rig.hero->transform.Find("Body/Arm");
    struct Case {
        float normalized, armY, yaw, scale;
    } cases[] = {
        {0, 0, 0, 1}, {0.25f, 1, 22.5f, 1.5f}, {0.75f, 3, 67.5f, 2}, {1, 4, 90, 2},
        {1.7f, 4, 90, 2},  // a one-shot clip holds its last pose
    };
    for (const Case& c : cases) {
        // Scrub has speed 0, so its time moves only when Play is given a new one. That is what
        // makes the poses comparable after any number of frames.
        rig.animator->Play("Scrub", 0, c.normalized);
        // The round with 0 frames checks that Play poses the objects itself, before any frame has
        // run. The round with 3 checks that the following animation steps neither drift nor reset
        // the pose.
        for (int frames : {0, 3}) {  // at once, and still there after frames of a held state
            w.Frames(frames);
            EXPECT_NEAR(arm.localPosition().y, c.armY, 1e-4f) << c.normalized << " after " << frames;
            EXPECT_NEAR(arm.localEulerAngles().y, c.yaw, 1e-3f) << c.normalized;
            EXPECT_NEAR(rig.hero->transform.localScale().x, c.scale, 1e-4f) << c.normalized;
        }
    }
    // A playing state goes on from the time Play gave it.
    rig.animator->Play("Swing", 0, 0.5f);
    // Thirty frames of 1/60 second are 0.5 seconds, a quarter of the 2 second clip, so 0.5 becomes
    // 0.75. That is 1.5 seconds into the clip, where the arm stands at y = 3.
    w.Frames(30);
    const AnimatorStateInfo info = rig.animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Swing"));
    EXPECT_NEAR(info.normalizedTime, 0.75f, 1e-4f);
    EXPECT_FLOAT_EQ(info.length, 2);
    EXPECT_NEAR(arm.localPosition().y, 3, 1e-3f);
    // Play without a time keeps a state that is already playing.
    rig.animator->Play("Swing");
    EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.75f, 1e-4f);
    // Scrub is not the current state, so here Play without a time does enter it, and it starts
    // from 0.
    rig.animator->Play("Scrub");
    EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0, 1e-6f);
}

// A draw held at one time, as the archers scrub it every frame: the keyed
// bones are not marked moved again (readers such as the physics skip them),
// yet a bone another component turned in between is put back.
TEST(AnimationPose, AHeldPoseMovesNothingButIsKeptAgainstOtherWriters) {
    TestWorld w;
    Rig rig = MakeRig(w.world(), R"({
        "clips": [{"name": "draw", "length": 2, "tracks": [
            {"path": "Body/Arm", "position": [[0, 0, 0, 0], [2, 0, 4, 0]], "rotation": [[0, 0, 0, 0], [2, 0, 90, 0]]}]}],
        "states": [{"name": "Scrub", "clip": "draw", "speed": 0}]})");
    // The arm's worldVersion is the measure in this test: it must stay still while the same pose
    // is applied again.
    Transform& arm = *rig.hero->transform.Find("Body/Arm");
    // The version counts changes since the pose was last read: each look reads it.
    auto look = [&] { return arm.position(); };
    // The first Play and frame really do move the arm, so the version is taken only afterwards,
    // once the pose has been read.
    rig.animator->Play("Scrub", 0, 0.5f);
    w.Frames(1);
    look();
    const uint32_t held = arm.worldVersion();
    // Three rounds of playing the same time, stepping and reading. Writing the unchanged pose as
    // if it were new would raise the version on a round and fail the comparison below.
    for (int i = 0; i < 3; ++i) {
        rig.animator->Play("Scrub", 0, 0.5f);
        w.Frames(1);
        look();
    }
    EXPECT_EQ(arm.worldVersion(), held) << "the same pose again is no move";

    // Rotation and position are both changed from outside while the clip time stays at 0.5. An
    // animator that skipped the write because its own time had not changed would leave these
    // values in place.
    arm.SetLocalEulerAngles({0, 10, 0});
    arm.SetLocalPosition({5, 5, 5});
    // One second into the clip the keys give yaw 45 and y = 2. The checks come straight after Play
    // with no frame between, so Play itself must compare with the transform's present values.
    rig.animator->Play("Scrub", 0, 0.5f);
    EXPECT_NEAR(arm.localEulerAngles().y, 45, 1e-3f) << "the other writer's turn is undone";
    EXPECT_NEAR(arm.localPosition().y, 2, 1e-4f);

    // 0.75 is 1.5 seconds into the clip, so the yaw is 90 × 0.75 = 67.5.
    rig.animator->Play("Scrub", 0, 0.75f);
    EXPECT_NE(arm.worldVersion(), held);
    EXPECT_NEAR(arm.localEulerAngles().y, 67.5f, 1e-3f) << "a new time is a new pose";
}

TEST(AnimationPose, PositionKeysOnAWidgetMoveItsRectangleNotItsTransform) {
    TestWorld w;
    Rig rig = MakeRig(w.world(), R"({
        "clips": [{"name": "slide", "length": 1, "tracks": [
            {"path": "Body", "position": [[0, 10, 20, 5], [1, 110, -80, 5]], "scale": [[0, 1, 1, 1], [1, 0.5, 0.5, 1]]}]}],
        "states": [{"name": "Scrub", "clip": "slide", "speed": 0}]})");
    GameObject& body = rig.hero->transform.Find("Body")->gameObject();
    // The ScreenRect on Body is what redirects the position keys. Arm, further down, has none.
    auto* rect = body.AddComponent<ScreenRect>();
    rig.animator->Play("Scrub", 0, 0.5f);
    // Halfway, x is (10 + 110) / 2 = 60 and y is (20 - 80) / 2 = -30. The third key value, 5, has
    // no place in the two-dimensional anchoredPosition, and it does not reach the transform's z
    // either.
    EXPECT_EQ(rect->anchoredPosition, Vector2(60, -30));
    EXPECT_EQ(body.transform.localPosition(), Vector3(0, 0, 0));
    // Only position is redirected: the scale track still works on the transform, giving (1 + 0.5)
    // / 2 = 0.75.
    EXPECT_NEAR(body.transform.localScale().x, 0.75f, 1e-5f);
    // The plain object below it still takes its local position.
    rig.animator->controller = Controller(R"({
        "clips": [{"name": "slide", "length": 1, "tracks": [{"path": "Body/Arm", "position": [[0, 0, 2, 0], [1, 0, 4, 0]]}]}],
        "states": [{"name": "Scrub", "clip": "slide", "speed": 0}]})");
    rig.animator->Play("Scrub", 0, 0.5f);
    EXPECT_NEAR(rig.hero->transform.Find("Body/Arm")->localPosition().y, 3, 1e-5f);
    // The new clip has no track for Body, so its rectangle keeps the last value it was given.
    EXPECT_EQ(rect->anchoredPosition, Vector2(60, -30));
}

// Root motion moves the object along its own forward direction by parameter × scale × time. With
// Vertical at 2 and a scale of 3 that is 6 units a second, so x goes from 1 to 7 in one second.
TEST(AnimationRootMotion, MovesForwardAtTheParametersRate) {
    TestWorld w;
    Rig rig = MakeRig(w.world(), R"({
        "parameters": [{"name": "State", "type": "int"}, {"name": "Vertical", "type": "float"}],
        "clips": [{"name": "gallop", "length": 0.7, "loop": true}, {"name": "stand", "length": 1, "loop": true}],
        "states": [{"name": "Stand", "clip": "stand"},
                   {"name": "Run", "clip": "gallop", "rootMotion": {"parameter": "Vertical", "scale": 3}}],
        "transitions": [{"from": "Stand", "to": "Run", "conditions": [{"parameter": "State", "value": 1}]},
                        {"from": "Run", "to": "Stand", "conditions": [{"parameter": "State", "value": 10}]}]})");
    rig.hero->transform.SetPosition({1, 0, 2});
    rig.hero->transform.SetEulerAngles({0, 90, 0});  // forward is +x
    // Run has the root motion, and the animator is still in Stand, so nothing may move yet.
    w.Seconds(0.5);
    EXPECT_NEAR(rig.hero->transform.position().x, 1, 1e-6f) << "standing";
    // The condition on State leads from Stand to Run. The change must take effect within the first
    // frame: a frame lost to it would cost 6 / 60 = 0.1 units, far more than the tolerance of
    // 0.001.
    rig.animator->SetInteger("State", 1);
    rig.animator->SetFloat("Vertical", 2);
    w.Seconds(1);  // 2 × 3 units a second
    EXPECT_NEAR(rig.hero->transform.position().x, 7, 1e-3f);
    EXPECT_NEAR(rig.hero->transform.position().z, 2, 1e-3f);
    // The animator's speed scales root motion along with playback: 6 × 0.5 = 3 units, from 7 to
    // 10.
    rig.animator->speed = 0.5f;
    w.Seconds(1);
    EXPECT_NEAR(rig.hero->transform.position().x, 10, 1e-3f);
    rig.animator->enabled = false;
    w.Seconds(1);
    EXPECT_NEAR(rig.hero->transform.position().x, 10, 1e-3f) << "switched off";
    rig.animator->enabled = true;
    // Vertical is still 2 here, so it is leaving Run that ends the motion and not the parameter.
    // The frame that makes the transition must not move the object either.
    rig.animator->SetInteger("State", 10);
    w.Seconds(1);
    EXPECT_NEAR(rig.hero->transform.position().x, 10, 1e-3f) << "back to a state without root motion";
}

// Attack is accepted from Idle alone, while Charge, with "from" set to "*", applies in any state,
// Swing included. A trigger condition names its parameter without a value. Swing returns to Idle
// at the end of its clip, and its single event at 0.1 lets the tests count how often a swing was
// started.
const char* kTriggerController = R"({
    "parameters": [{"name": "Attack", "type": "trigger"}, {"name": "Charge", "type": "trigger"}],
    "clips": [{"name": "idle", "length": 1, "loop": true},
              {"name": "swing", "length": 0.5, "events": [{"time": 0.1, "function": "Hit"}]}],
    "states": [{"name": "Idle", "clip": "idle"}, {"name": "Swing", "clip": "swing"}],
    "transitions": [{"from": "Idle", "to": "Swing", "conditions": [{"parameter": "Attack"}]},
                    {"from": "*", "to": "Swing", "conditions": [{"parameter": "Charge"}]},
                    {"from": "Swing", "to": "Idle", "exitTime": 1}]})";

TEST(AnimationTriggers, ATriggerFiresItsTransitionOnceAndIsConsumed) {
    TestWorld w;
    Rig rig = MakeRig(w.world(), kTriggerController);
    // One frame with no trigger set first, so that the animator is running in Idle when Attack
    // arrives.
    w.Frames(1);
    rig.animator->SetTrigger("Attack");
    rig.animator->SetTrigger("Attack");  // a flag, not a count
    w.Frames(1);
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo().IsName("Swing"));
    // Two seconds leave room for the 0.5 second swing to end and for a second one to follow. If
    // the two SetTrigger calls had been counted, or the trigger not used up, hits would be above
    // 1.
    w.Seconds(2);
    EXPECT_EQ(rig.sink->hits, 1);
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
    // Reset before the animation step: nothing happens.
    rig.animator->SetTrigger("Attack");
    rig.animator->ResetTrigger("Attack");
    // Long enough for a swing to reach its event at 0.1, so an unchanged count shows that none
    // began.
    w.Seconds(1);
    EXPECT_EQ(rig.sink->hits, 1);
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo().IsName("Idle"));
}

TEST(AnimationTriggers, ATriggerSetEveryFrameDoesNotRestartTheStateItLeadsTo) {
    TestWorld w;
    Rig rig = MakeRig(w.world(), kTriggerController);
    for (int i = 0; i < 24; ++i) {  // 0.4 s of a 0.5 s swing
        // Charge can lead from any state, so from the second frame on it points at the state
        // already playing. Taking that transition again would set Swing back to its start on every
        // frame.
        rig.animator->SetTrigger("Charge");
        w.Frames(1);
    }
    const AnimatorStateInfo info = rig.animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Swing"));
    // 0.4 of 0.5 seconds is about 0.8. With restarts the time would stay near 0, and the event at
    // 0.1 would never be reached.
    EXPECT_GT(info.normalizedTime, 0.75f);
    EXPECT_EQ(rig.sink->hits, 1);
}

// Each row gives the condition text, the three parameter values and whether A must give way to B.
// A condition without "op" tests for equality. The rows at the limit itself, such as 3 against ">
// 3" or 0.5 against "> 0.5", separate strict comparisons from inclusive ones. The last two rows
// hold two conditions, and one that is false is enough to block the transition.
TEST(AnimationConditions, EachComparisonAndAllConditionsTogether) {
    struct Case {
        const char* conditions;
        int i;
        float f;
        bool b;
        bool fires;
    } cases[] = {
        {R"({"parameter": "i", "value": 3})", 3, 0, false, true},
        {R"({"parameter": "i", "value": 3})", 2, 0, false, false},
        {R"({"parameter": "i", "op": "!=", "value": 3})", 3, 0, false, false},
        {R"({"parameter": "i", "op": ">", "value": 3})", 4, 0, false, true},
        {R"({"parameter": "i", "op": ">", "value": 3})", 3, 0, false, false},
        {R"({"parameter": "i", "op": ">=", "value": 3})", 3, 0, false, true},
        {R"({"parameter": "i", "op": "<", "value": 3})", 3, 0, false, false},
        {R"({"parameter": "i", "op": "<=", "value": 3})", 4, 0, false, false},
        {R"({"parameter": "f", "op": ">", "value": 0.5})", 0, 0.6f, false, true},
        {R"({"parameter": "f", "op": ">", "value": 0.5})", 0, 0.5f, false, false},
        {R"({"parameter": "f", "op": "<", "value": 0.5})", 0, 0.4f, false, true},
        {R"({"parameter": "b", "value": true})", 0, 0, true, true},
        {R"({"parameter": "b", "value": true})", 0, 0, false, false},
        {R"({"parameter": "b", "op": "!=", "value": true})", 0, 0, false, true},
        {R"({"parameter": "i", "value": 1}, {"parameter": "b", "value": true})", 1, 0, false, false},
        {R"({"parameter": "i", "value": 1}, {"parameter": "b", "value": true})", 1, 0, true, true},
    };
    for (const Case& c : cases) {
        // A new world and animator for each row, because a rig that has reached B has no
        // transition back to A.
        TestWorld w;
        // The row's text is pasted between the brackets of "conditions", so a row may hold two
        // objects separated by a comma.
        Rig rig = MakeRig(w.world(), std::string(R"({
            "parameters": [{"name": "i", "type": "int"}, {"name": "f", "type": "float"}, {"name": "b", "type": "bool"}],
            "clips": [{"name": "c", "length": 1, "loop": true}],
            "states": [{"name": "A", "clip": "c"}, {"name": "B", "clip": "c"}],
            "transitions": [{"from": "A", "to": "B", "conditions": [)") + c.conditions + "]}]}");
        rig.animator->SetInteger("i", c.i);
        rig.animator->SetFloat("f", c.f);
        rig.animator->SetBool("b", c.b);
        // The parameters are set before this single frame, which is when the transitions are
        // tested against them.
        w.Frames(1);
        // A and B share one clip, and the only transition leads from A to B, so being in B means
        // the conditions held.
        EXPECT_EQ(rig.animator->GetCurrentAnimatorStateInfo().IsName("B"), c.fires) << c.conditions << " i=" << c.i
                                                                                   << " f=" << c.f << " b=" << c.b;
    }
}

TEST(AnimatorParameters, DefaultsClipsAndWarningsForWrongNames) {
    TestWorld w;
    Rig rig = MakeRig(w.world(), R"({
        "parameters": [{"name": "State", "type": "int", "default": 4}, {"name": "Vertical", "type": "float", "default": 1.5},
                       {"name": "Run", "type": "bool", "default": true}],
        "clips": [{"name": "idle", "length": 1.25, "loop": true}, {"name": "laughting", "length": 0.8}],
        "states": [{"name": "Idle", "clip": "idle"}, {"name": "Laugh", "clip": "laughting"}],
        "defaultState": "Laugh"})");
    Animator& a = *rig.animator;
    // The defaults are read before any frame has run, so they must be in place as soon as the
    // controller is assigned.
    EXPECT_EQ(a.GetInteger("State"), 4);
    EXPECT_FLOAT_EQ(a.GetFloat("Vertical"), 1.5f);
    EXPECT_TRUE(a.GetBool("Run"));
    // Without "defaultState" the first state, Idle, would be the one playing.
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo().IsName("Laugh"));
    EXPECT_TRUE(a.HasState(0, "Idle"));
    EXPECT_FALSE(a.HasState(0, "Fly"));
    // The first argument is the layer. The controller has its states in layer 0, so the same name
    // is not found in layer 1.
    EXPECT_FALSE(a.HasState(1, "Idle"));
    const auto clips = a.animationClips();
    // The size is asserted, not just expected, because the next lines index the list. Its order is
    // that of the file.
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[1].name, "laughting");
    EXPECT_FLOAT_EQ(clips[1].length, 0.8f);

    // Wrong type or name: no change, one warning per name however often it is asked.
    a.SetFloat("State", 9);
    // State is an int, so SetFloat must leave its default of 4 alone.
    a.SetFloat("State", 9);
    EXPECT_EQ(a.GetInteger("State"), 4);
    EXPECT_EQ(w.CountLogged("\"State\""), 1);
    // Reading an unknown parameter answers 0 and does not fail.
    EXPECT_EQ(a.GetInteger("Nope"), 0);
    // An unknown state name leaves the current state playing.
    a.Play("Fly");
    a.Play("Fly");
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo().IsName("Laugh"));
    EXPECT_EQ(w.CountLogged("\"Fly\""), 1);

    // Without a controller everything is quiet and empty.
    a.controller = nullptr;
    // Idle was a state of the controller just removed. With none assigned, Play does nothing but
    // log, and the queries answer with an empty name and an empty list.
    a.Play("Idle");
    EXPECT_EQ(a.GetCurrentAnimatorStateInfo().name, "");
    EXPECT_TRUE(a.animationClips().empty());
    w.Frames(2);
    EXPECT_TRUE(w.Logged("without a controller"));
}

}  // namespace
