// Which fingers the interface keeps from the game: one that went down on a
// button or on a panel holding buttons; not one on a read-out (a bar, a
// label box) or on empty screen. And in the level: a drag that starts on the
// health bar aims and shoots like any other.
#include "combat/Arrow.h"
#include "combat/Player.h"
#include "economy/Data_LoaderController.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/UiInput.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestWorld;

namespace {

// Bottom-left boxes 100 wide: a button at x 0, a panel with a button at its
// right end at x 200, a bar (image) at x 400 and a label box (image with a
// text) at x 600.
const char* kHud = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Button", "components": [
            {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100]},
            {"type": "Image"}, {"type": "Button"}]},
        {"name": "Panel", "components": [
            {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [200, 0], "sizeDelta": [100, 100]},
            {"type": "Image"}], "children": [
            {"name": "Close", "components": [
                {"type": "ScreenRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [20, 20]},
                {"type": "Image"}, {"type": "Button"}]}]},
        {"name": "Bar", "components": [
            {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [400, 0], "sizeDelta": [100, 100]},
            {"type": "Image"}]},
        {"name": "CoinBox", "components": [
            {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [600, 0], "sizeDelta": [100, 100]},
            {"type": "Image"}], "children": [
            {"name": "Count", "components": [{"type": "ScreenRect"}, {"type": "Text", "text": "0"}]}]}]}
]})";

TEST(InterfaceFinger, OnlyButtonsAndPanelsOfButtonsKeepTheFinger) {
    TestWorld w;
    ASSERT_EQ(w.Build(kHud), "");
    w.Frames(1);
    struct Row {
        const char* where;
        Vector2 at;
        bool kept;
    };
    const Row rows[] = {
        {"button", {50, 50}, true},    {"panel beside its button", {220, 20}, true},
        {"bar", {450, 50}, false},     {"label box", {650, 50}, false},
        {"empty screen", {900, 300}, false},
    };
    int finger = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.where);
        w.Press(finger, r.at.x, r.at.y);
        w.Frames(1);
        EXPECT_EQ(UiInput::IsInterfaceFinger(finger), r.kept);
        EXPECT_TRUE(UiInput::IsPointerOverUi(r.at) || std::string(r.where) == "empty screen") << "each still covers the screen";
        w.Release(finger, r.at.x, r.at.y);
        w.Frames(2);
        EXPECT_FALSE(UiInput::IsInterfaceFinger(finger)) << "free again once lifted";
        ++finger;
    }
    // A panel whose buttons are all hidden is a read-out too.
    w.Find("Canvas/Panel/Close")->SetActive(false);
    w.Press(9, 220, 20);
    w.Frames(1);
    EXPECT_FALSE(UiInput::IsInterfaceFinger(9));
}

TEST(InterfaceFinger, ADragFromTheHealthBarShoots) {
    TestWorld w;
    game::Data_LoaderController::SetBool("Tutorial", true);  // no demonstration holding the first wave
    w.LoadScene("Goblin");
    // The first stage's goblin in place and chosen.
    for (int i = 0; i < 100 && !(game::Player::Instance && game::Player::Instance->target); ++i) w.Seconds(0.1);
    ASSERT_TRUE(game::Player::Instance && game::Player::Instance->target);
    GameObject* bar = w.Find("Level/Canvas/HealthBar");
    ASSERT_NE(bar, nullptr);
    const Rect r = bar->GetComponent<ScreenRect>()->screenRect();
    const Vector2 on = r.center();
    ASSERT_TRUE(UiInput::IsPointerOverUi(on)) << "the bar covers its place";
    const size_t arrows = w.world().FindObjectsOfType<game::Arrow>().size();
    w.Press(0, on.x, on.y);
    w.Move(0, on.x, on.y - 200);
    w.Frames(3);
    EXPECT_TRUE(game::Player::Instance->dragging());
    w.Release(0, on.x, on.y - 200);
    w.Frames(2);
    EXPECT_GT(w.world().FindObjectsOfType<game::Arrow>().size(), arrows);
}

}  // namespace
