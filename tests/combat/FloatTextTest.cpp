// The texts a hit shows move and fade as their templates say: the number rises
// and is gone before the next shot lands, a head hit's number starts beside the
// "HEADSHOT" text instead of on it, and that text fades too.
#include "combat/CombatScene.h"

#include "combat/FloatText.h"
#include "combat/Projectile.h"
#include "platform/input/Camera.h"
#include "platform/ui/ScreenRect.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;
using testing_support::TestWorld;

namespace {

// The shown floating text on an object of that name.
FloatText* TextOf(const std::string& name) {
    for (FloatText* ft : FindObjectsOfType<FloatText>())
        if (ft->gameObject().name == name) return ft;
    return nullptr;
}

TEST(FloatingTexts, RiseAndFadeOutWellBeforeTheyAreRemoved) {
    for (const char* part : {"Dummy/Body", "Dummy/Head"}) {
        SCOPED_TRACE(part);
        TestWorld w;
        ASSERT_EQ(w.Build(combat_test::Scene(combat_test::Dummy(R"("Health": 300)") + "," + combat_test::kArrow)), "");
        w.Frames(1);
        const bool head = std::string(part) == "Dummy/Head";
        const Vector3 hit = w.Find(part)->transform.position() + Vector3(0, 0, -0.1f);
        combat_test::Strike(w, part, 5, w.Find("Arrow")->GetComponent<Projectile>());
        FloatText* number = TextOf("FloatText");
        ASSERT_NE(number, nullptr);
        ASSERT_GT(number->riseSpeed, 0);
        ASSERT_GT(number->fadeTime, 0);
        ScreenRect* rect = number->gameObject().GetComponent<ScreenRect>();
        const Vector3 onScreen = Camera::main()->WorldToScreenPoint(hit);
        const Vector2 start = rect->screenPosition();
        // Beside the head: the "HEADSHOT" text sits on it. A body hit's number starts at the hit.
        const Vector2 offset = head ? number->headOffset : Vector2(0, 0);
        EXPECT_NEAR(start.x, onScreen.x + offset.x, 0.5f);
        EXPECT_NEAR(start.y, onScreen.y + offset.y, 0.5f);
        if (head) {
            EXPECT_GT(glm::length(number->headOffset), 60) << "clear of the headshot text";
        }

        const float shown = number->textFloat->color.a;
        w.Seconds(number->fadeDelay * 0.9);
        EXPECT_FLOAT_EQ(number->textFloat->color.a, shown) << "fully shown at first";
        EXPECT_GT(rect->screenPosition().y, start.y + number->riseSpeed * number->fadeDelay * 0.8f) << "rising";
        w.Seconds(number->fadeDelay * 0.1 + number->fadeTime * 0.5);
        EXPECT_NEAR(number->textFloat->color.a, shown * 0.5f, 0.05f);
        w.Seconds(number->fadeTime * 0.5 + 0.05);
        ASSERT_NE(TextOf("FloatText"), nullptr) << "still there, but out of sight";
        EXPECT_EQ(number->textFloat->color.a, 0);
        EXPECT_LT(number->fadeDelay + number->fadeTime, 1.5f) << "gone from sight before the next shot lands";

        if (head) {
            FloatText* headshot = TextOf("HeadshotText");
            ASSERT_NE(headshot, nullptr);
            ASSERT_TRUE(headshot->textFloat);
            EXPECT_GT(headshot->textFloat->gameObject().GetComponent<ScreenRect>()->anchoredPosition.y, 0)
                << "the label sits above the head";
            w.Seconds(headshot->fadeDelay + headshot->fadeTime);
            EXPECT_EQ(headshot->textFloat->color.a, 0);
        }
    }
}

TEST(FloatingTexts, WithoutMotionATextStandsStill) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Plain", "components": [{"type": "ScreenRect"}, {"type": "Text"}, {"type": "FloatText", "textFloat": "Canvas/Plain"}]}]}
    ]})"), "");
    FloatText* ft = TextOf("Plain");
    ft->SetText("7", true);
    const Vector2 at = ft->gameObject().GetComponent<ScreenRect>()->screenPosition();
    w.Seconds(1.5);
    EXPECT_EQ(ft->gameObject().GetComponent<ScreenRect>()->screenPosition(), at);
    EXPECT_EQ(ft->textFloat->color.a, 1);
}

}  // namespace
