// The blood overlay's fade, the panel open/close animation on real time, and
// the line drawer's points.
#include "platform/core/Time.h"
#include "platform/ui/BloodOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/PanelAnimation.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::Probe;
using testing_support::TestWorld;

namespace {

// The overlay and panel tests set the time scale to 0 and then count frames of 1/60 s, so whatever
// still moves must run on real time. Expected values follow from speed or duration times the
// number of frames. The first frame of a world only starts its components, so it is run before the
// overlay's values are set and counted separately for the panel. The line test needs no frames: it
// sets points and reads them back at once.
TEST(BloodOverlay, FadesIntoItsRangeOnRealTime) {
    struct Case {
        const char* name;
        float fadeSpeed, minAlpha, maxAlpha, start;
        int frames;  // of 1/60 s
        float alpha;
    };
    // The first row climbs 10 * 2 / 60 = 0.33, still below 0.4; with 30 frames the step sum would
    // be 5, so it stops at 0.4. In the upside-down row alpha rises from 0 and stops at the nearer
    // bound, 0.2, though that was given as the maximum.
    const Case cases[] = {
        {"hit flash rises", 10, 0.4f, 0.4f, 0, 2, 10 * 2 / 60.f},
        {"and stops at the range", 10, 0.4f, 0.4f, 0, 30, 0.4f},
        {"restore fades out", 0.5f, 0, 0, 0.4f, 30, 0.4f - 0.25f},
        {"and ends at zero", 0.5f, 0, 0, 0.4f, 120, 0},
        {"inside the range it stays", 1, 0.2f, 0.8f, 0.5f, 60, 0.5f},
        {"a range given upside down", 1, 0.8f, 0.2f, 0, 60, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        ASSERT_EQ(w.Build(R"({"objects": [{"name": "Main Camera", "components": [{"type": "BloodOverlay"}]}]})"), "");
        auto* overlay = w.Find("Main Camera")->GetComponent<BloodOverlay>();
        w.Frames(1);  // started
        overlay->fadeSpeed = c.fadeSpeed;
        overlay->minAlpha = c.minAlpha;
        overlay->maxAlpha = c.maxAlpha;
        // Set after the starting frame, so that exactly c.frames frames of fading act on it.
        overlay->alpha = c.start;
        Time::SetTimeScale(0);  // paused: the overlay still fades
        w.Frames(c.frames);
        EXPECT_NEAR(overlay->alpha, c.alpha, 1e-4);
    }
}

// A hidden pause panel with an open/close animation and a resume button inside.
const char* kPausePanel = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "active": false, "scale": [2, 2, 1], "components": [
            {"type": "ScreenRect", "sizeDelta": [400, 300]},
            {"type": "PanelAnimation", "duration": 0.5}],
         "children": [{"name": "Resume", "components": [
            {"type": "ScreenRect", "sizeDelta": [100, 50]}, {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "Target", "operation": "Poke"}]}]}]}]},
    {"name": "Target", "components": [{"type": "Probe"}]}
]})";

// Goes through one full cycle, with a tap in the open state that must count and one during closing
// that must not.
TEST(PanelAnimation, OpensAndClosesOnRealTimeWhilePaused) {
    TestWorld w;
    ASSERT_EQ(w.Build(kPausePanel), "");
    GameObject* panel = w.Find("Canvas/Panel");
    auto* anim = panel->GetComponent<PanelAnimation>();
    Probe* target = w.Find("Target")->GetComponent<Probe>();
    Time::SetTimeScale(0);

    // Works on the hidden panel at once, before its component has seen a frame.
    anim->Toggle();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(panel->transform.localScale(), Vector3(0, 0, 0));  // shown from the closed pose
    w.Frames(1 + 15);  // started, then a quarter second
    // 15 frames are 0.25 s of the 0.5 s duration. One frame is worth 1/30, about 0.033, so the
    // tolerance allows being one frame off.
    EXPECT_NEAR(anim->progress(), 0.5f, 0.04f);
    EXPECT_TRUE(anim->isAnimating());
    // The panel's own scale is 2, so half way is near 1; the wide bounds do not fix the exact
    // curve.
    EXPECT_GT(panel->transform.localScale().x, 0.5f);
    EXPECT_LT(panel->transform.localScale().x, 1.5f);
    // 15 + 16 = 31 frames, one more than the 30 the whole duration takes.
    w.Frames(16);
    EXPECT_FALSE(anim->isAnimating());
    EXPECT_EQ(panel->transform.localScale(), Vector3(2, 2, 1));  // back to its own scale
    EXPECT_FLOAT_EQ(anim->alpha, 1);
    // The middle of the 1280x720 screen, where the Resume button lies; taps must work although
    // game time stands still.
    w.Tap(0, 640, 360);
    EXPECT_EQ(target->pokes, 1);

    anim->Toggle();
    w.Tap(0, 640, 360);  // a closing panel takes no button taps
    EXPECT_EQ(target->pokes, 1);
    // A full duration. The object is switched off only when the closing has run out, not when
    // Toggle is called.
    w.Frames(30);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FLOAT_EQ(anim->progress(), 0);
}

// Turning round must go on from the current progress, without a jump to either end.
TEST(PanelAnimation, ReversingHalfWayGoesBackFromWhereItIs) {
    TestWorld w;
    ASSERT_EQ(w.Build(kPausePanel), "");
    auto* anim = w.Find("Canvas/Panel")->GetComponent<PanelAnimation>();
    anim->Open();
    w.Frames(1 + 15);
    const float midway = anim->progress();
    anim->Close();
    // Tells the direction asked for, at once, while the panel is still partly open.
    EXPECT_FALSE(anim->isOpen());
    w.Frames(1);
    // One frame takes off about 0.033. A restart from fully open would end above midway, and a
    // jump to closed would fall below midway - 0.1.
    EXPECT_LT(anim->progress(), midway);
    EXPECT_GT(anim->progress(), midway - 0.1f);
    anim->Toggle();  // open again before it ever closed
    EXPECT_TRUE(anim->isOpen());
    w.Frames(30);
    EXPECT_FLOAT_EQ(anim->progress(), 1);
    // The close that was broken off must not hide the panel later.
    EXPECT_TRUE(w.Find("Canvas/Panel")->activeSelf());
}

// With useWorldSpace off, the points are relative to the object, so its position (1, 0, 0) is
// added on reading: (0, 1, 0) comes out as (1, 1, 0).
TEST(LineRenderer, PointsAreSetByIndexAndReadInWorldSpace) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Bow", "position": [1, 0, 0], "components": [
        {"type": "LineRenderer", "positions": [[0, 1, 0], [0, 0, 0], [0, -1, 0]], "useWorldSpace": false}]}]})"), "");
    auto* line = w.Find("Bow")->GetComponent<LineRenderer>();
    line->SetPosition(1, {0, 0, -0.3f});
    line->SetPosition(3, {9, 9, 9});  // no such point: logged, nothing changes
    EXPECT_TRUE(w.Logged("no point 3"));
    // Stops the test on a wrong count, because the lines below index three points.
    ASSERT_EQ(line->positionCount(), 3);
    const std::vector<Vector3> world = line->WorldPositions();
    EXPECT_EQ(world[0], Vector3(1, 1, 0));
    EXPECT_EQ(world[1], Vector3(1, 0, -0.3f));
    EXPECT_EQ(world[2], Vector3(1, -1, 0));
}

}  // namespace
