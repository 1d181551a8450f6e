// Taps on buttons: a finger that goes down and up on one shown, interactable
// button calls its bound operations once; the topmost widget takes the tap;
// bad bindings stop the load.
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiInput.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace platform;
using testing_support::LoudProbe;
using testing_support::Probe;
using testing_support::TestWorld;

namespace {

// One button at x 100..300, y 100..200, bound to Poke on an object with two
// components that have it (one through its base kind).
const char* kOneButton = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Fire", "components": [
            {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [100, 100], "sizeDelta": [200, 100]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "Target", "operation": "Poke"}]}]}]},
    {"name": "Target", "components": [{"type": "Probe"}, {"type": "LoudProbe"}]}
]})";

// The tests build small JSON scenes in a TestWorld, drive fingers with Press, Move and Release,
// and read the pokes counters that the buttons' bindings raise on Probe components. Frames must
// run between the finger steps, so that a press is handled before the release that ends it. The
// table-driven tests make a new world for each row, so counters start at zero and a hidden or
// switched-off button does not carry over. The tests of single taps come first, then stacked
// widgets, then load errors, and last a direct Click without any finger.
struct TapCase {
    const char* name;
    Vector2 press;
    // Left empty, the finger gets no separate move; the release may still be at another place.
    std::optional<Vector2> move;
    Vector2 release;
    std::function<void(TestWorld&)> before;   // before the press
    std::function<void(TestWorld&)> between;  // after the press, before the release
    // Expected pokes on each of Target's two components, not their sum.
    int calls;
};

// The press and the release decide, not the way between them: sliding out and back still counts as
// 1, while ending at (400, 400) gives 0. The button must also be usable at both moments, so a
// change made before the press or during the hold cancels the call.
TEST(Button, TapCallsTheBoundOperationOnceOnlyWhenPressAndReleaseAreOnIt) {
    // The returned function copies the path pointer, because the parameter is gone by the time a
    // row runs. The object is looked up only then, as no world exists yet while the table is
    // built.
    auto hide = [](const char* path) { return [path](TestWorld& w) { w.Find(path)->SetActive(false); }; };
    // Looked up afresh on each call, and this has to work on a hidden button too, since the last
    // check of each row uses it after the hiding.
    auto button = [](TestWorld& w) { return w.Find("Canvas/Fire")->GetComponent<Button>(); };
    // The edge point is the button's far corner, 100 + 200 = 300 and 100 + 100 = 200, so a tap
    // there passes only if the far borders count as inside.
    const Vector2 in{150, 150}, out{400, 400}, edge{300, 200};
    const TapCase cases[] = {
        {"inside", in, {}, in, {}, {}, 1},
        {"on the edge", edge, {}, edge, {}, {}, 1},
        {"outside", out, {}, out, {}, {}, 0},
        {"press inside, release outside", in, {}, out, {}, {}, 0},
        {"press outside, release inside", out, {}, in, {}, {}, 0},
        {"slides out and back in", in, out, in, {}, {}, 1},
        {"hidden button", in, {}, in, hide("Canvas/Fire"), {}, 0},
        {"hidden canvas", in, {}, in, hide("Canvas"), {}, 0},
        {"not interactable", in, {}, in, [&](TestWorld& w) { button(w)->interactable = false; }, {}, 0},
        {"group not interactable", in, {}, in,
         [](TestWorld& w) { w.Find("Canvas")->AddComponent<CanvasGroup>()->interactable = false; }, {}, 0},
        {"hidden while held", in, {}, in, {}, hide("Canvas/Fire"), 0},
        {"switched off while held", in, {}, in, {}, [&](TestWorld& w) { button(w)->interactable = false; }, 0},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        ASSERT_EQ(w.Build(kOneButton), "");
        w.Frames(1);
        // An empty function means no change, and calling an empty std::function would throw, hence
        // the test.
        if (c.before) c.before(w);
        w.Press(0, c.press.x, c.press.y);
        w.Frames(1);
        if (c.move) {
            w.Move(0, c.move->x, c.move->y);
            w.Frames(1);
        }
        // The press has already been through a frame here, so the change meets a button that is
        // being held.
        if (c.between) c.between(w);
        // The release carries its own position: in "press inside, release outside" the finger
        // jumps from (150, 150) to (400, 400) with no move before it.
        w.Release(0, c.release.x, c.release.y);
        // More than one frame, so that an operation called again in a later frame would show in
        // the count.
        w.Frames(3);
        GameObject* target = w.Find("Target");
        EXPECT_EQ(target->GetComponent<Probe>()->pokes, c.calls);  // the plain Probe comes first
        EXPECT_EQ(target->GetComponent<LoudProbe>()->pokes, c.calls);
        // Holds for every row, so a button hidden or switched off during the hold must not stay
        // pressed after the finger has gone.
        EXPECT_FALSE(button(w)->isPressed());
    }
}

// Each finger's press is followed on its own. Both points lie in the button's x 100..300, and the
// second finger neither replaces the first nor adds a call before it is lifted.
TEST(Button, TwoFingersEachTapOnce) {
    TestWorld w;
    ASSERT_EQ(w.Build(kOneButton), "");
    w.Frames(1);
    w.Press(0, 150, 150);
    w.Press(1, 250, 150);
    w.Frames(1);
    EXPECT_TRUE(w.Find("Canvas/Fire")->GetComponent<Button>()->isPressed());
    // The finger that came last leaves first. Finger 0 keeps holding, so the count is 1 here and
    // reaches 2 only with its own release.
    w.Release(1, 250, 150);
    w.Frames(1);
    EXPECT_EQ(w.Find("Target")->GetComponent<Probe>()->pokes, 1);
    w.Release(0, 150, 150);
    w.Frames(1);
    EXPECT_EQ(w.Find("Target")->GetComponent<Probe>()->pokes, 2);
}

// Canvas "High" (sorting order 10) comes first in the file but draws on top of "Low" (0).
//   Low/Under   x 0..400      Low/Over (a later sibling)  x 200..600
//   High/Top    x 500..700    High/Blocker: an image, no button, x 0..100, y 300..400
//   High/Label: a text (takes no taps) x 200..300, y 300..400
//   Low/Under/Icon: an image inside Under around (100, 100)
const char* kStack = R"({"objects": [
    {"name": "High", "components": [{"type": "Canvas", "sortingOrder": 10}], "children": [
        {"name": "Top", "components": [
            {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [500, 0], "sizeDelta": [200, 400]},
            {"type": "Button", "onClick": [{"target": "TopTarget", "operation": "Poke"}]}]},
        {"name": "Blocker", "components": [
            {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [0, 300], "sizeDelta": [100, 100]},
            {"type": "Image", "color": [0, 0, 0, 0.5]}]},
        {"name": "Label", "components": [
            {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [200, 300], "sizeDelta": [100, 100]},
            {"type": "Text", "text": "Score"}]}]},
    {"name": "Low", "components": [{"type": "Canvas"}], "children": [
        {"name": "Under", "components": [
            {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "sizeDelta": [400, 400]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "UnderTarget", "operation": "Poke"}]}],
         "children": [{"name": "Icon", "components": [
            {"type": "ScreenRect", "anchorMin": [0.25, 0.25], "anchorMax": [0.25, 0.25], "sizeDelta": [20, 20]},
            {"type": "Image"}]}]},
        {"name": "Over", "components": [
            {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [200, 0], "sizeDelta": [400, 400]},
            {"type": "Image"},
            {"type": "Button", "onClick": [{"target": "OverTarget", "operation": "Poke"}]}]}]},
    {"name": "TopTarget", "components": [{"type": "Probe"}]},
    {"name": "UnderTarget", "components": [{"type": "Probe"}]},
    {"name": "OverTarget", "components": [{"type": "Probe"}]}
]})";

// Asks the two pointer queries and then makes a real tap at the same point, so the queries and the
// tap handling must agree on which widget is on top.
TEST(Button, TheTopmostWidgetTakesTheTap) {
    struct Case {
        Vector2 point;
        // An empty name equals none of the three target names below, so every Probe is then
        // expected to stay at 0.
        const char* target;  // the object whose Probe is poked; empty for none
        // These differ for a widget that covers the point but has no button: the blocker gives
        // false and true.
        bool overButton, overUi;
    };
    // The interesting points lie on several widgets at once: (300, 100) is in both Under and Over,
    // (550, 100) in both Over and Top, and (250, 350) in Label, Over and Under.
    const Case cases[] = {
        {{50, 100}, "UnderTarget", true, true},
        {{100, 100}, "UnderTarget", true, true},     // the icon inside Under belongs to it
        {{300, 100}, "OverTarget", true, true},      // later sibling on top
        {{550, 100}, "TopTarget", true, true},       // higher canvas on top, although earlier in the file
        {{50, 350}, "", false, true},                // the blocker swallows it
        {{250, 350}, "OverTarget", true, true},      // a label lets it through
        {{800, 100}, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        TestWorld w;
        ASSERT_EQ(w.Build(kStack), "");
        w.Frames(1);
        EXPECT_EQ(UiInput::IsPointerOverButton(c.point), c.overButton);
        EXPECT_EQ(UiInput::IsPointerOverUi(c.point), c.overUi);
        w.Press(0, c.point.x, c.point.y);
        w.Frames(1);
        w.Release(0, c.point.x, c.point.y);
        w.Frames(1);
        // All three counters are checked, not just the expected one, so a tap that also reached a
        // widget underneath would fail.
        for (const char* name : {"TopTarget", "UnderTarget", "OverTarget"})
            EXPECT_EQ(w.Find(name)->GetComponent<Probe>()->pokes, std::string(name) == c.target ? 1 : 0) << name;
    }
}

// Uses the blocker's point from the test above, where the tap reached nothing. With blocksRaycasts
// off, the search goes on past canvas High and finds the button on the lower canvas.
TEST(Button, APanelThatLetsTapsThroughDoesNotBlock) {
    TestWorld w;
    ASSERT_EQ(w.Build(kStack), "");
    w.Find("High/Blocker")->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    w.Frames(1);
    EXPECT_EQ(UiInput::ButtonAt({50, 350}), w.Find("Low/Under")->GetComponent<Button>());
}

// Build returns an empty string on success and the error text on failure. Only fragments of the
// text are compared, so its wording can change as long as file, object, field and cause stay in
// it.
TEST(Button, BadBindingsStopTheLoadNamingFileObjectAndField) {
    struct Case {
        // Becomes the only entry of the onClick list, which is why every expected field starts
        // with onClick[0].
        const char* binding;
        std::vector<std::string> fragments;
    };
    const Case cases[] = {
        {R"({"target": "Nobody", "operation": "Poke"})", {"onClick[0].target", "Nobody"}},
        {R"({"target": "Target", "operation": "Pokee"})", {"onClick[0].operation", "Pokee", "Poke"}},
        {R"({"target": "Bare", "operation": "Poke"})", {"onClick[0].operation", "'Bare'", "no operations"}},
        {R"({"operation": "Poke"})", {"onClick[0].target", "needs a target"}},
        {R"({"target": "Target"})", {"onClick[0].operation", "needs an operation"}},
        {R"({"target": "Target", "operation": "Poke", "arg": 1})", {"onClick[0].arg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        TestWorld w;
        // Target has a Probe and so offers Poke, while Bare has no components and so no operation
        // to bind.
        const std::string scene = std::string(R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Fire", "components": [{"type": "ScreenRect"},
                    {"type": "Button", "onClick": [)") + c.binding + R"(]}]}]},
            {"name": "Target", "components": [{"type": "Probe"}]},
            {"name": "Bare"}
        ]})";
        // The second argument is the file name that the message has to repeat; nothing is read
        // from that path here.
        const std::string message = w.Build(scene, "scenes/Menu.json");
        EXPECT_NE(message.find("scenes/Menu.json"), std::string::npos) << message;
        EXPECT_NE(message.find("'Canvas/Fire'"), std::string::npos) << message;
        for (const std::string& f : c.fragments) EXPECT_NE(message.find(f), std::string::npos) << message;
        EXPECT_EQ(w.Find("Canvas"), nullptr);  // nothing of a bad file runs
    }
}

// Click is called directly, so neither finger handling nor layout plays a part, only the order of
// the calls and what happens when a target is gone.
TEST(Button, ClickRunsBindingsThenListenersAndSkipsDestroyedTargets) {
    TestWorld w;
    ASSERT_EQ(w.Build(kOneButton), "");
    Button* b = w.Find("Canvas/Fire")->GetComponent<Button>();
    // A Ref and not a plain pointer, because the listener reads it again after Target is
    // destroyed; the test for null then gives -1 instead of touching the old object.
    Ref<Probe> target = w.Find("Target")->GetComponent<Probe>();
    // Starting at -1 tells "the listener never ran" apart from "it ran before the bindings", which
    // would leave 0.
    int heard = 0, pokesHeard = -1;
    // Captures the locals by reference, so the button must not be clicked after this function has
    // ended.
    b->AddListener([&] {
        ++heard;
        pokesHeard = target ? target->pokes : -1;  // what the bindings had done by then
    });
    b->Click();
    EXPECT_EQ(target->pokes, 1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(pokesHeard, 1) << "the scene's bindings run before the listeners";
    // A destroyed target is skipped, the rest still runs.
    Destroy(w.Find("Target"));
    // Lets the destruction take effect before the second click.
    w.Frames(1);
    b->Click();
    // The count going from 1 to 2 shows that the binding without a target did not end the click
    // early.
    EXPECT_EQ(heard, 2);
}

}  // namespace
