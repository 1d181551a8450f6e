// The texts a hit shows move and fade as their templates say: the number rises
// and is gone before the next shot lands, a head hit's number starts beside the
// "HEADSHOT" text instead of on it, and that text fades too.
#include "combat/CombatScene.h"

#include "combat/FloatText.h"
#include "combat/Projectile.h"
#include "combat/RiseAndFade.h"
#include "economy/Data_LoaderController.h"
#include "enemies/Enemy.h"
#include "flow/GameOver.h"
#include "platform/input/Camera.h"
#include "platform/core/Screen.h"
#include "platform/data/Template.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/UiOrder.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;
using testing_support::TestWorld;

namespace {

// The shown component of kind T on an object of that name.
template <class T>
T* On(const std::string& name) {
    // Takes the first match in whatever order the search gives and ignores later ones of the same
    // name. Callers must check for null before using the result.
    for (T* c : FindObjectsOfType<T>())
        if (c->gameObject().name == name) return c;
    return nullptr;
}

// Both parts run in a world of their own, so the text found by name can only come from that run's
// single strike.
TEST(FloatingTexts, RiseAndFadeOutWellBeforeTheyAreRemoved) {
    for (const char* part : {"Dummy/Body", "Dummy/Head"}) {
        SCOPED_TRACE(part);
        TestWorld w;
        ASSERT_EQ(w.Build(combat_test::Scene(combat_test::Dummy(R"("Health": 300)") + "," + combat_test::kArrow)), "");
        w.Frames(1);
        const bool head = std::string(part) == "Dummy/Head";
        // Taken before the strike, 0.1 towards -z from the part's centre. It is projected to
        // pixels below, and the number must stand at that pixel plus the offset for its kind of
        // hit.
        const Vector3 hit = w.Find(part)->transform.position() + Vector3(0, 0, -0.1f);
        combat_test::Strike(w, part, 5, w.Find("Arrow")->GetComponent<Projectile>());
        FloatText* number = On<FloatText>("FloatText");
        RiseAndFade* motion = On<RiseAndFade>("FloatText");
        ASSERT_NE(number, nullptr);
        ASSERT_NE(motion, nullptr);
        ASSERT_GT(motion->riseSpeed, 0);
        // The motion must fade the very Text that the number writes to, since every alpha below is
        // read through textFloat.
        ASSERT_EQ(motion->text.Get(), number->textFloat.Get());
        ScreenRect* rect = number->gameObject().GetComponent<ScreenRect>();
        const Vector3 onScreen = Camera::main()->WorldToScreenPoint(hit);
        const Vector2 start = rect->screenPosition();
        // Beside the head, where the "HEADSHOT" text sits; a body hit's beside the fighter, not over it.
        const Vector2 offset = head ? number->headOffset : number->otherOffset;
        EXPECT_NEAR(start.x, onScreen.x + offset.x, 0.5f);
        EXPECT_NEAR(start.y, onScreen.y + offset.y, 0.5f);
        if (head) {
            EXPECT_GT(glm::length(number->headOffset), 60) << "clear of the headshot text";
        } else {
            EXPECT_GT(number->otherOffset.x, 40) << "beside the struck fighter";
        }

        // Later alphas are compared as shares of this one, so the template's colour need not start
        // fully opaque.
        const float shown = number->textFloat->color.a;
        // At 90% of the delay no fading may have begun, yet the number must have risen by at least
        // 80% of riseSpeed * fadeDelay. The gap leaves room for whole frames.
        w.Seconds(motion->fadeDelay * 0.9);
        EXPECT_FLOAT_EQ(number->textFloat->color.a, shown) << "fully shown at first";
        EXPECT_GT(rect->screenPosition().y, start.y + motion->riseSpeed * motion->fadeDelay * 0.8f) << "rising";
        // The last tenth of the delay plus half the fade: the alpha should now be about half of
        // what it was at first.
        w.Seconds(motion->fadeDelay * 0.1 + motion->fadeTime * 0.5);
        EXPECT_NEAR(number->textFloat->color.a, shown * 0.5f, 0.05f);
        // The other half of the fade, with 0.05 s more so that frame steps cannot stop just short
        // of zero.
        w.Seconds(motion->fadeTime * 0.5 + 0.05);
        // Searched for afresh before the old pointer is read again: the text must fade out first
        // and be removed only later.
        ASSERT_NE(On<FloatText>("FloatText"), nullptr) << "still there, but out of sight";
        EXPECT_EQ(number->textFloat->color.a, 0);
        EXPECT_LT(motion->visibleFor(), 1.5f) << "gone from sight before the next shot lands";

        if (head) {
            RiseAndFade* headshot = On<RiseAndFade>("HeadshotText");
            ASSERT_NE(headshot, nullptr);
            ASSERT_TRUE(headshot->text);
            EXPECT_GT(headshot->text->gameObject().GetComponent<ScreenRect>()->anchoredPosition.y, 0)
                << "the label sits above the head";
            EXPECT_LT(headshot->visibleFor(), 2.f);
            // The label has been ageing since the strike, so another full visibleFor takes it well
            // past its end. It must still exist then, because its colour is read through the same
            // pointer.
            w.Seconds(headshot->visibleFor());
            EXPECT_EQ(headshot->text->color.a, 0);
        }
    }
}

// The object has a FloatText but no RiseAndFade, so nothing may move or fade it once the text is
// set.
TEST(FloatingTexts, WithoutAMotionATextStandsStill) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Plain", "components": [{"type": "ScreenRect"}, {"type": "Text"}, {"type": "FloatText", "textFloat": "Canvas/Plain"}]}]}
    ]})"), "");
    FloatText* ft = On<FloatText>("Plain");
    ft->SetText("7", true);
    // Read after SetText, so an offset applied there is already part of the position that must not
    // change.
    const Vector2 at = ft->gameObject().GetComponent<ScreenRect>()->screenPosition();
    w.Seconds(1.5);
    EXPECT_EQ(ft->gameObject().GetComponent<ScreenRect>()->screenPosition(), at);
    EXPECT_EQ(ft->textFloat->color.a, 1);
}

TEST(FloatingTexts, ANumberAtTheScreensEdgeStaysOnTheScreen) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})"), "");
    Template tmpl;
    std::string error;
    ASSERT_TRUE(data::LoadTemplate("@templates/ui/float_text", tmpl, error)) << error;
    const float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
    // One point near each edge: 2 pixels from the right, left and top, and 1 from the bottom, y
    // growing upwards.
    for (const Vector2 hit : {Vector2(width - 2, 300), Vector2(2, 300), Vector2(640, height - 2), Vector2(640, 1)}) {
        for (bool head : {false, true}) {
            SCOPED_TRACE(testing::Message() << hit.x << "," << hit.y << (head ? " head" : ""));
            GameObject* text = Instantiate(tmpl, &w.Find("Canvas")->transform);
            ScreenRect* rect = text->GetComponent<ScreenRect>();
            // The hit point has to be set before SetText, which places the number relative to it.
            // No frame runs before the box is read, so SetText itself must bring it back inside
            // the screen.
            rect->SetScreenPosition(hit);
            text->GetComponent<FloatText>()->SetText("125", head);
            const Rect box = rect->screenRect();
            EXPECT_GE(box.xMin(), -0.01f);
            EXPECT_LE(box.xMax(), width + 0.01f);
            EXPECT_GE(box.yMin(), -0.01f);
            EXPECT_LE(box.yMax(), height + 0.01f);
        }
    }
}

TEST(FloatingTexts, InALevelTheyAreDrawnUnderThePanelsAndTheEndScreens) {
    TestWorld w;
    // Saved before the scene loads, so that the shooting tutorial does not hold back the first
    // enemy.
    game::Data_LoaderController::SetBool("Tutorial", true);
    w.LoadScene("Goblin");
    Enemy* enemy = nullptr;
    // Waits at most 10 s of game time, in steps of 0.1 s, and stops as soon as an enemy exists.
    for (int i = 0; i < 100 && !enemy; ++i) {
        w.Seconds(0.1);
        enemy = FindObjectOfType<Enemy>();
    }
    ASSERT_NE(enemy, nullptr);
    combat_test::Strike(w, enemy->gameObject().name + "/Spine/Chest/Body", 1, nullptr);
    game::GameOver::Instance->InvokeOpenGameOver();  // the defeat screen, at once
    w.Frames(1);
    ASSERT_TRUE(game::GameOver::Instance->PanelGameOver->activeInHierarchy());
    const std::vector<UiElement> order = UiOrder::ScreenSpace(w.world());
    // Climbs from each drawn element through its parents and gives the index of the first one that
    // is `top` or lies beneath it. The list's size means nothing under `top` is drawn.
    auto firstUnder = [&](const GameObject& top) {
        for (size_t i = 0; i < order.size(); ++i)
            for (const Transform* t = &order[i].object->transform; t; t = t->parent())
                if (t == &top.transform) return i;
        return order.size();
    };
    const size_t number = firstUnder(On<FloatText>("FloatText")->gameObject());
    const size_t screen = firstUnder(*game::GameOver::Instance->PanelGameOver);
    // If the panel drew nothing its index would be the list's size, and the comparison below would
    // hold for any number that is drawn. With both checks passed, the number is known to be in the
    // list too.
    ASSERT_LT(screen, order.size());
    EXPECT_LT(number, screen) << "the number is drawn first, the defeat card over it";
}

}  // namespace
