// The banner a window shows when saves fail: over every scene, on real time
// (a paused game does not keep it), and out of the way of taps.
#include "app/SaveWarning.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestWorld;

namespace {

TEST(SaveWarning, StaysOverSceneLoadsForItsRealSecondsAndTakesNoTaps) {
    TestWorld w;
    w.LoadScene("Init");
    GameObject* banner = app::SaveWarning::Show();
    ASSERT_NE(banner, nullptr);
    const Ref<GameObject> held(banner);
    ASSERT_NE(w.Find("SaveWarning/Banner/Text"), nullptr);
    EXPECT_EQ(w.Find("SaveWarning/Banner/Text")->GetComponent<Text>()->text, app::SaveWarning::kText);
    EXPECT_FALSE(w.Find("SaveWarning/Banner")->GetComponent<Image>()->raycastTarget);

    w.LoadScene("Init");
    w.Frames(1);
    EXPECT_TRUE(held) << "kept across a scene load";

    Time::SetTimeScale(0);  // paused: real time still runs out
    w.Seconds(app::SaveWarning::kSeconds - 0.5);
    EXPECT_TRUE(held);
    w.Seconds(1);
    EXPECT_FALSE(held);
    Time::SetTimeScale(1);
}

}  // namespace
