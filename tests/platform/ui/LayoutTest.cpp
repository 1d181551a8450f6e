// Screen rectangles: anchors, pivots, offsets and sizes through nested parents,
// scale and rotation about the pivot, canvases that scale, world-space canvases.
#include "platform/core/Screen.h"
#include "platform/data/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ListLayout.h"
#include "platform/ui/PortraitRect.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiOrder.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace platform;
using testing_support::Probe;
using testing_support::TestWorld;

namespace {

// On the 1280x720 test screen:
//   Panel  stretched with 50 px margins             -> x 50..1230, y 50..670
//   Corner top-right of Panel, pivot (1, 1), 10/20 px in -> x 1020..1220, y 550..650
//   Bar    bottom strip of Corner, 10 px side margins, 5 px up, 30 high -> x 1030..1210, y 555..585
//   Centre 100x100 at Panel's centre                 -> x 590..690, y 310..410
const char* kNested = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [
            {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, -100]}],
         "children": [
            {"name": "Corner", "components": [
                {"type": "ScreenRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                 "anchoredPosition": [-10, -20], "sizeDelta": [200, 100]}],
             "children": [
                {"name": "Bar", "components": [
                    {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                     "anchoredPosition": [0, 5], "sizeDelta": [-20, 30]}]}]},
            {"name": "Group", "children": [
                {"name": "Centre", "components": [{"type": "ScreenRect"}]}]}]}]}
]})";

ScreenRect* RectAt(TestWorld& w, const std::string& path) {
    GameObject* go = w.Find(path);
    return go ? go->GetComponent<ScreenRect>() : nullptr;
}

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.width, want.width, 1e-3);
    EXPECT_NEAR(got.height, want.height, 1e-3);
}

TEST(Layout, NestedRectanglesFollowTheirAnchors) {
    TestWorld w;
    ASSERT_EQ(w.Build(kNested), "");
    struct Case {
        const char* path;
        Rect screen;
    };
    // Centre sits under a plain object: it is laid out in Panel, the nearest rectangle above.
    const Case cases[] = {
        {"Canvas/Panel", {50, 50, 1180, 620}},
        {"Canvas/Panel/Corner", {1020, 550, 200, 100}},
        {"Canvas/Panel/Corner/Bar", {1030, 555, 180, 30}},
        {"Canvas/Panel/Group/Centre", {590, 310, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ScreenRect* r = RectAt(w, c.path);
        ASSERT_NE(r, nullptr);
        ExpectRect(r->screenRect(), c.screen);
    }
    // A new screen size is seen at once, down the whole chain.
    Screen::SetSize(640, 360);
    ExpectRect(RectAt(w, "Canvas/Panel")->screenRect(), {50, 50, 540, 260});
    ExpectRect(RectAt(w, "Canvas/Panel/Corner/Bar")->screenRect(), {390, 195, 180, 30});
}

TEST(Layout, ScaleAndRotationTurnAboutThePivotAndReachChildren) {
    TestWorld w;
    ASSERT_EQ(w.Build(kNested), "");
    ScreenRect* centre = RectAt(w, "Canvas/Panel/Group/Centre");
    w.Find("Canvas/Panel")->transform.SetLocalScale({0.5f, 0.5f, 1});
    // Panel's pivot is the screen centre (640, 360): everything inside shrinks toward it.
    ExpectRect(centre->screenRect(), {615, 335, 50, 50});
    ExpectRect(RectAt(w, "Canvas/Panel/Corner")->screenRect(), {830, 455, 100, 50});
    EXPECT_TRUE(centre->Contains({660, 380}));
    EXPECT_FALSE(centre->Contains({680, 400}));  // inside the unscaled rectangle only

    w.Find("Canvas/Panel")->transform.SetLocalScale({1, 1, 1});
    centre->sizeDelta = {200, 50};
    w.Find("Canvas/Panel/Group/Centre")->transform.SetLocalEulerAngles({0, 0, 90});
    ExpectRect(centre->screenRect(), {615, 260, 50, 200});
    EXPECT_TRUE(centre->Contains({640, 450}));
    EXPECT_FALSE(centre->Contains({730, 360}));

    // Scaled to nothing (a closed panel), it contains no point at all.
    w.Find("Canvas/Panel")->transform.SetLocalScale({0, 0, 1});
    EXPECT_FALSE(centre->Contains({640, 360}));
}

TEST(Layout, SetScreenPositionPlacesThePivotUnderAScaledParent) {
    TestWorld w;
    ASSERT_EQ(w.Build(kNested), "");
    w.Find("Canvas/Panel")->transform.SetLocalScale({0.5f, 0.5f, 1});
    ScreenRect* corner = RectAt(w, "Canvas/Panel/Corner");
    corner->SetScreenPosition({100, 200});
    const Vector2 at = corner->screenPosition();
    EXPECT_NEAR(at.x, 100, 1e-3);
    EXPECT_NEAR(at.y, 200, 1e-3);
    // Pivot (1, 1): the 100x50 (scaled) rectangle hangs below and left of the point.
    ExpectRect(corner->screenRect(), {0, 150, 100, 50});
}

TEST(Layout, CanvasWithAReferenceResolutionScalesToTheScreen) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [640, 480],
                                           "matchWidthOrHeight": 1}],
         "children": [{"name": "Box", "components": [
            {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [10, 10], "sizeDelta": [100, 100]}]}]},
        {"name": "Loose", "components": [
            {"type": "ScreenRect", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
             "sizeDelta": [10, 10]}]}
    ]})"), "");
    // Matched to the height: 720 / 480 = 1.5 pixels per unit.
    EXPECT_FLOAT_EQ(w.Find("Canvas")->GetComponent<Canvas>()->scaleFactor(), 1.5f);
    ExpectRect(RectAt(w, "Canvas/Box")->screenRect(), {15, 15, 150, 150});
    // Without a canvas a rectangle is laid out on the screen itself.
    ExpectRect(RectAt(w, "Loose")->screenRect(), {1270, 0, 10, 10});
}

TEST(Layout, CanvasScaleFollowsTheScreenAndItsOrientation) {
    struct Case {
        int width, height;
        float reference[2], match;
        float scale, canvasWidth, canvasHeight;
    };
    const Case cases[] = {
        // Landscape as narrow as the layout or narrower: the match rule (1280x720 stays one unit per pixel).
        {1280, 720, {1280, 720}, 0, 1, 1280, 720},
        {1280, 720, {1280, 720}, 0.5f, 1, 1280, 720},
        {2560, 1440, {1280, 720}, 0.5f, 2, 1280, 720},
        {1024, 768, {1280, 720}, 0, 0.8f, 1280, 960},
        {1024, 768, {1280, 720}, 1, 768.f / 720, 960, 720},
        {1024, 768, {1280, 720}, 0.5f, 0.9237604f, 1108.5125f, 831.3844f},  // sqrt(0.8 * 768 / 720)
        // Wider than the layout (a phone on its side): the shorter sides match, so
        // width-matching no longer cuts the layout's top and bottom off.
        {844, 390, {1280, 720}, 0, 390.f / 720, 844 * 720.f / 390, 720},
        {844, 390, {1280, 720}, 0.5f, 390.f / 720, 844 * 720.f / 390, 720},
        {1440, 720, {1280, 720}, 0, 1, 1440, 720},
        // Upright phone: the shorter sides match, whatever the match says, so the layout
        // stays finger-sized (width-matching gave 390 / 1280 = 0.3).
        {390, 844, {1280, 720}, 0, 390.f / 720, 720, 844 * 720.f / 390},
        {390, 844, {1280, 720}, 0.5f, 390.f / 720, 720, 844 * 720.f / 390},
        {1080, 1920, {1280, 720}, 1, 1.5f, 720, 1280},
        // A square screen is not upright: the match rule holds.
        {720, 720, {1280, 720}, 0, 720.f / 1280, 1280, 1280},
        // A layout made upright keeps the match rule on an upright screen.
        {390, 844, {720, 1280}, 0, 390.f / 720, 720, 844 * 720.f / 390},
        {390, 844, {720, 1280}, 1, 844.f / 1280, 390 * 1280.f / 844, 1280},
    };
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})"), "");
    Canvas* canvas = w.Find("Canvas")->GetComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " ref " << c.reference[0] << "x"
                                        << c.reference[1] << " match " << c.match);
        Screen::SetSize(c.width, c.height);
        canvas->referenceResolution = {c.reference[0], c.reference[1]};
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4);
        const Rect area = canvas->area();
        EXPECT_NEAR(area.width, c.canvasWidth, 0.05);
        EXPECT_NEAR(area.height, c.canvasHeight, 0.05);
    }
}

TEST(Layout, WorldSpaceCanvasLiesInItsObjectsPlaneAndTakesNoTaps) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Headshot", "position": [0, 2, 5], "scale": [0.01, 0.01, 0.01],
         "components": [{"type": "Canvas", "worldSpace": true}, {"type": "ScreenRect", "sizeDelta": [400, 200]}],
         "children": [{"name": "Label", "components": [
            {"type": "ScreenRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [400, 200]},
            {"type": "Text", "text": "HEADSHOT"},
            {"type": "Button"}]}]}
    ]})"), "");
    const Canvas* canvas = w.Find("Headshot")->GetComponent<Canvas>();
    ScreenRect* label = RectAt(w, "Headshot/Label");
    ASSERT_EQ(label->canvas(), canvas);
    // The label's top-right corner is the canvas's: (200, 100) units from its centre, 0.01 world units each.
    const Vector3 corner = canvas->CanvasToWorld(label->screenPosition());
    EXPECT_NEAR(corner.x, 2, 1e-4);
    EXPECT_NEAR(corner.y, 3, 1e-4);
    EXPECT_NEAR(corner.z, 5, 1e-4);
    EXPECT_EQ(UiOrder::ScreenSpace(w.world()).size(), 0u);
    EXPECT_EQ(UiOrder::WorldSpace(w.world()).size(), 2u);
    EXPECT_FALSE(UiInput::IsPointerOverUi({0, 0}));
}

TEST(Layout, ListPlacesShownChildrenOneAfterAnother) {
    for (const char* direction : {"Vertical", "Horizontal"}) {
        SCOPED_TRACE(direction);
        const bool vertical = std::string(direction) == "Vertical";
        TestWorld w;
        // A 300x400 container at the bottom-left corner; its children have their own
        // anchors, which the list overrides.
        ASSERT_EQ(w.Build(std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "List", "components": [
                {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 400]},
                {"type": "ListLayout", "spacing": 5, "padding": [10, 20], "direction": ")") + direction + R"("}],
             "children": [
                {"name": "A", "components": [{"type": "ScreenRect", "anchorMin": [1, 1], "anchorMax": [1, 1],
                                              "anchoredPosition": [999, 999], "sizeDelta": [60, 50]}]},
                {"name": "Hidden", "active": false, "components": [{"type": "ScreenRect", "sizeDelta": [70, 40]}]},
                {"name": "B", "components": [{"type": "ScreenRect", "pivot": [0, 1], "sizeDelta": [80, 30]}]}]}]}
        ]})"), "");
        ExpectRect(RectAt(w, "Canvas/List/A")->screenRect(), {10, 330, 60, 50});
        ExpectRect(RectAt(w, "Canvas/List/B")->screenRect(), vertical ? Rect{10, 295, 80, 30} : Rect{75, 350, 80, 30});
        // A removed tile moves the rest up at once.
        Destroy(w.Find("Canvas/List/A"));
        w.Frames(1);
        ExpectRect(RectAt(w, "Canvas/List/B")->screenRect(), {10, 350, 80, 30});
    }
}

TEST(Layout, WrappingListStartsANewLineWhereAChildWouldPassTheEdge) {
    TestWorld w;
    // A 200-wide row: 90 + 10 + 90 = 190 fits, a third 90 wraps below the taller of the first two.
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "List", "components": [
            {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 500]},
            {"type": "ListLayout", "direction": "Horizontal", "spacing": 10, "wrap": true}],
         "children": [
            {"name": "A", "components": [{"type": "ScreenRect", "sizeDelta": [90, 50]}]},
            {"name": "B", "components": [{"type": "ScreenRect", "sizeDelta": [90, 80]}]},
            {"name": "C", "components": [{"type": "ScreenRect", "sizeDelta": [90, 50]}]},
            {"name": "Wide", "components": [{"type": "ScreenRect", "sizeDelta": [300, 20]}]}]}]}
    ]})"), "");
    ExpectRect(RectAt(w, "Canvas/List/A")->screenRect(), {0, 450, 90, 50});
    ExpectRect(RectAt(w, "Canvas/List/B")->screenRect(), {100, 420, 90, 80});
    ExpectRect(RectAt(w, "Canvas/List/C")->screenRect(), {0, 360, 90, 50});
    // Too wide for any line: it still starts one of its own instead of an endless run of empty lines.
    ExpectRect(RectAt(w, "Canvas/List/Wide")->screenRect(), {0, 330, 300, 20});
    // Without wrapping the same children stay on one line.
    w.Find("Canvas/List")->GetComponent<ListLayout>()->wrap = false;
    ExpectRect(RectAt(w, "Canvas/List/C")->screenRect(), {200, 450, 90, 50});
}

TEST(Layout, PortraitRectPlacesAWidgetOnlyWhileItsCanvasIsUpright) {
    TestWorld w;
    // Landscape: a 200x60 bar in the top-right corner. Upright: stretched along the bottom, 20 in
    // from each side, 100 high, and the whole of it half as large again.
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [
            {"type": "ScreenRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [200, 60]},
            {"type": "PortraitRect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
             "anchoredPosition": [0, 10], "sizeDelta": [-40, 100], "scale": [1.5, 1.5]}],
         "children": [
            {"name": "Label", "components": [
                {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "PortraitRect", "sizeDelta": [-20, 0]}]}]},
        {"name": "List", "components": [
            {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 400]},
            {"type": "ListLayout"}],
         "children": [
            {"name": "Tile", "components": [{"type": "ScreenRect", "sizeDelta": [100, 100]},
                                            {"type": "PortraitRect", "sizeDelta": [100, 60]}]},
            {"name": "Next", "components": [{"type": "ScreenRect", "sizeDelta": [100, 100]}]}]}]}
    ]})"), "");
    ExpectRect(RectAt(w, "Canvas/Bar")->screenRect(), {1080, 660, 200, 60});
    ExpectRect(RectAt(w, "Canvas/Bar/Label")->screenRect(), {1080, 660, 200, 60});
    Screen::SetSize(400, 800);
    // 360 x 100 about the bottom-centre pivot (200, 10), scaled 1.5: 540 x 150.
    ExpectRect(RectAt(w, "Canvas/Bar")->screenRect(), {-70, 10, 540, 150});
    // A field left out keeps the ScreenRect's: the label keeps its anchors, 20 narrower (30 after scaling).
    ExpectRect(RectAt(w, "Canvas/Bar/Label")->screenRect(), {-55, 10, 510, 150});
    // In a list the upright size counts, for the tile itself and for the place of the next.
    ExpectRect(RectAt(w, "Canvas/List/Tile")->screenRect(), {0, 340, 100, 60});
    ExpectRect(RectAt(w, "Canvas/List/Next")->screenRect(), {0, 240, 100, 100});
    // Placing it on screen moves the upright position; the landscape one stays as it was.
    RectAt(w, "Canvas/Bar")->SetScreenPosition({200, 100});
    EXPECT_NEAR(RectAt(w, "Canvas/Bar")->screenPosition().y, 100, 1e-3);
    Screen::SetSize(1280, 720);
    ExpectRect(RectAt(w, "Canvas/Bar")->screenRect(), {1080, 660, 200, 60});
}

TEST(Layout, TemplateCopiesKeepTheirOwnBindingsAndCanBePlacedOnScreen) {
    TestWorld::Options o;
    o.dataDir = ARCHERY_TESTS_DIR "/platform/ui/fixtures";
    TestWorld w(o);
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})"), "");
    Template tile;
    std::string error;
    ASSERT_TRUE(data::LoadTemplate("@templates/tile", tile, error)) << error;
    GameObject* a = Instantiate(tile, &w.Find("Canvas")->transform);
    GameObject* b = Instantiate(tile, &w.Find("Canvas")->transform);
    b->GetComponent<ScreenRect>()->SetScreenPosition({200, 100});
    w.Frames(1);
    w.Press(0, 250, 120);  // on b only: it spans x 100..300, y 50..150
    w.Frames(1);
    w.Release(0, 250, 120);
    w.Frames(1);
    EXPECT_EQ(a->GetComponent<Probe>()->pokes, 0);
    EXPECT_EQ(b->GetComponent<Probe>()->pokes, 1);
    a->transform.Find("Buy")->gameObject().GetComponent<Button>()->Click();
    EXPECT_EQ(a->GetComponent<Probe>()->pokes, 1);
    EXPECT_EQ(b->GetComponent<Probe>()->pokes, 1);
}

// Layouts are kept between reads. Each change is made once to a world whose layouts were all read
// before (and are kept), once to a fresh copy read only afterwards: every rectangle and canvas
// must come out the same, to the bit.
TEST(Layout, KeptLayoutsFollowEveryChangeTheyComeFrom) {
    // Where each rectangle may be after the change (only those found are compared).
    const char* paths[] = {"Canvas/Panel", "Canvas/Panel/Corner", "Canvas/Panel/Corner/Bar", "Canvas/Panel/Group/Centre",
                           "Canvas/Panel/Corner/Group/Centre", "Group/Centre"};
    struct Seen {
        std::array<Vector2, 4> corners;
        std::string canvas;
    };
    const auto look = [&](TestWorld& w) {
        std::map<std::string, Seen> seen;
        for (const char* path : paths)
            if (const ScreenRect* r = RectAt(w, path)) {
                seen[path].corners = r->corners();
                const Canvas* c = r->canvas();
                seen[path].canvas = c ? c->gameObject().Path() : "none";
            }
        return seen;
    };
    struct Case {
        const char* change;
        std::function<void(TestWorld&)> make;
    };
    const Case cases[] = {
        {"a parent's size", [](TestWorld& w) { RectAt(w, "Canvas/Panel")->sizeDelta = {-300, -20}; }},
        {"a parent's anchors", [](TestWorld& w) { RectAt(w, "Canvas/Panel")->anchorMax = {0.5f, 1}; }},
        {"a middle rectangle's position", [](TestWorld& w) { RectAt(w, "Canvas/Panel/Corner")->anchoredPosition = {-40, -5}; }},
        {"a parent's pivot and turn", [](TestWorld& w) {
             RectAt(w, "Canvas/Panel/Corner")->pivot = {0, 0};
             w.Find("Canvas/Panel/Corner")->transform.SetLocalEulerAngles({0, 0, 30});
         }},
        {"a parent's scale, then back", [](TestWorld& w) {
             w.Find("Canvas/Panel")->transform.SetLocalScale({2, 2, 1});
             (void)RectAt(w, "Canvas/Panel/Corner/Bar")->screenRect();
             w.Find("Canvas/Panel")->transform.SetLocalScale({1, 1, 1});
         }},
        {"the canvas's reference size", [](TestWorld& w) {
             w.Find("Canvas")->GetComponent<Canvas>()->referenceResolution = {640, 480};
         }},
        {"the screen turned upright with a PortraitRect added", [](TestWorld& w) {
             auto* p = w.Find("Canvas/Panel/Corner")->AddComponent<PortraitRect>();
             p->sizeDelta = {50, 300};
             Screen::SetSize(720, 1280);
         }},
        {"a rectangle moved under another", [](TestWorld& w) {
             w.Find("Canvas/Panel/Group/Centre")->transform.SetParent(&w.Find("Canvas/Panel/Corner")->transform, false);
         }},
        {"a plain parent holding a rectangle moved under another", [](TestWorld& w) {
             w.Find("Canvas/Panel/Group")->transform.SetParent(&w.Find("Canvas/Panel/Corner")->transform, false);
         }},
        {"a plain parent holding a rectangle taken out of the canvas", [](TestWorld& w) {
             w.Find("Canvas/Panel/Group")->transform.SetParent(nullptr, false);
         }},
        {"a plain parent given a list", [](TestWorld& w) {
             w.Find("Canvas/Panel/Group")->AddComponent<ListLayout>()->padding = {7, 9};
         }},
        {"a plain parent given a rectangle", [](TestWorld& w) {
             auto* r = w.Find("Canvas/Panel/Group")->AddComponent<ScreenRect>();
             r->anchorMin = r->anchorMax = {0, 0};
         }},
        {"a middle rectangle removed", [](TestWorld& w) {
             Destroy(w.Find("Canvas/Panel/Corner")->GetComponent<ScreenRect>());
             w.Frames(1);
         }},
        {"the canvas put under another canvas", [](TestWorld& w) {
             GameObject* outer = w.world().CreateObject("Outer");
             outer->AddComponent<Canvas>()->referenceResolution = {320, 180};
             w.Find("Canvas")->transform.SetParent(&outer->transform, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        std::map<std::string, Seen> kept, fresh;
        {
            TestWorld w;
            ASSERT_EQ(w.Build(kNested), "");
            (void)look(w);
            c.make(w);
            kept = look(w);
        }
        {
            TestWorld w;
            ASSERT_EQ(w.Build(kNested), "");
            c.make(w);
            fresh = look(w);
        }
        ASSERT_EQ(kept.size(), fresh.size());
        for (const auto& [path, seen] : fresh) {
            SCOPED_TRACE(path);
            EXPECT_EQ(kept[path].canvas, seen.canvas);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(kept[path].corners[i].x, seen.corners[i].x);
                EXPECT_EQ(kept[path].corners[i].y, seen.corners[i].y);
            }
        }
    }
}

}  // namespace
