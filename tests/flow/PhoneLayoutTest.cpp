// The screens on a phone: held upright (390x844) every button a finger can
// reach is at least 44 px each way, and on an upright or a sideways phone
// (844x390) each lies wholly on the screen and none covers another, on the
// menu, the shop's tabs, the settings, the arena's HUD and the pause panel.
#include "economy/Data_LoaderController.h"
#include "flow/UiTap.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiOrder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace platform;
using testing_support::TestWorld;

namespace {

// Loads real scenes at two window sizes and judges their buttons by asking the input code which
// one a tap would hit. A test moves from screen to screen by tapping, so each check after the
// first depends on the earlier taps having landed. At every stop CheckScreen takes a fresh list
// from ReachableButtons and tests names, edges, sizes and pairs on it.
constexpr float kFinger = 44;  // px

struct Reachable {
    std::string name;
    Rect rect;
};

// The shown buttons a tap in their middle reaches (not covered by a panel above).
std::vector<Reachable> ReachableButtons(TestWorld& w) {
    std::vector<Reachable> out;
    for (const UiElement& e : UiOrder::ScreenSpace(w.world())) {
        Button* b = e.object->GetComponent<Button>();
        ScreenRect* r = e.object->GetComponent<ScreenRect>();
        if (!b || !r || !b->IsInteractable()) continue;
        const Rect rect = r->screenRect();
        // A button whose middle belongs to something else is dropped here without an error. It
        // only fails a test if its name is in the expected list.
        if (UiInput::ButtonAt(rect.center()) != b) continue;
        out.push_back({e.object->name, rect});
    }
    return out;
}

// Measures the shared area along each axis; a gap gives a negative number. Half a pixel is
// forgiven, so x ranges 0 to 100 and 100 to 200 give 0 and don't overlap, while 0 to 100 and 99 to
// 200 give 1 and do if the heights also meet.
bool Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
    const float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
    return w > 0.5f && h > 0.5f;
}

// The expected names are a minimum: other reachable buttons may be present, and they must pass the
// same edge, size and overlap checks.
void CheckScreen(TestWorld& w, int width, int height, const std::vector<std::string>& expected) {
    const std::vector<Reachable> buttons = ReachableButtons(w);
    for (const std::string& name : expected)
        EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [&](const Reachable& b) { return b.name == name; }))
            << name << " cannot be reached";
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Reachable& b = buttons[i];
        SCOPED_TRACE(b.name);
        EXPECT_GE(b.rect.xMin(), -0.5f);
        EXPECT_GE(b.rect.yMin(), -0.5f);
        EXPECT_LE(b.rect.xMax(), width + 0.5f);
        EXPECT_LE(b.rect.yMax(), height + 0.5f);
        // True for 390x844 only; on 844x390 the finger size is not required.
        if (height > width) {
            EXPECT_GE(b.rect.width, kFinger);
            EXPECT_GE(b.rect.height, kFinger);
        }
        // Starting at i + 1 compares each pair once and never a button with itself.
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(Overlap(b.rect, buttons[j].rect)) << "covers " << buttons[j].name;
    }
}

class PhoneLayout : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    // Static because it runs while the member w is still being constructed; GetParam is static
    // too, so it can be read that early.
    static TestWorld::Options Screen() {
        TestWorld::Options o;
        o.width = GetParam().first;
        o.height = GetParam().second;
        return o;
    }
    int width() const { return GetParam().first; }
    int height() const { return GetParam().second; }
    TestWorld w{Screen()};
};

TEST_P(PhoneLayout, MenuShopAndSettings) {
    w.LoadScene("Init");
    w.Frames(1);
    w.LoadScene("Menu");
    w.Frames(2);
    {
        SCOPED_TRACE("menu");
        CheckScreen(w, width(), height(), {"Play", "Shop", "Settings", "Exit", "Video"});
    }
    ui_test::Tap(w, "Canvas/Shop");
    w.Frames(1);
    const std::vector<std::string> tabs = {"TabWeapon", "TabArmor", "TabAmmunation", "TabSkin", "TabMoney", "Close"};
    {
        SCOPED_TRACE("shop, bows");
        // A copy, because the skins check below expects the plain tabs without the bow entries.
        std::vector<std::string> expected = tabs;
        for (const char* more : {"TabBow", "TabAxe", "TabSpear", "Buy", "Video"}) expected.push_back(more);
        CheckScreen(w, width(), height(), expected);
    }
    ui_test::Tap(w, "Canvas/ShopPanel/TabSkin");
    w.Frames(1);
    {
        SCOPED_TRACE("shop, skins");
        CheckScreen(w, width(), height(), tabs);
    }
    ui_test::Tap(w, "Canvas/ShopPanel/Close");
    ui_test::Tap(w, "Canvas/Settings");
    w.Seconds(1);
    {
        SCOPED_TRACE("settings");
        CheckScreen(w, width(), height(), {"Switch", "Close"});
    }
}

TEST_P(PhoneLayout, ArenaHudAndPause) {
    // Stored before the load, so the arena already finds the key set when it starts.
    game::Data_LoaderController::SetBool("Tutorial", true);
    w.LoadScene("Goblin");
    w.Seconds(2);
    {
        SCOPED_TRACE("HUD");
        CheckScreen(w, width(), height(), {"PauseButton", "Skill1", "Skill2"});
    }
    ui_test::Tap(w, "Level/Canvas/PauseButton");
    w.Seconds(1);
    {
        SCOPED_TRACE("pause");
        CheckScreen(w, width(), height(), {"Continue", "Reload", "Menu", "Settings"});
    }
}

// Each pair is width then height, and the last argument turns it into the test's suffix, such as
// 390x844. GoogleTest needs these suffixes to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Phones, PhoneLayout, ::testing::Values(std::make_pair(390, 844), std::make_pair(844, 390)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
