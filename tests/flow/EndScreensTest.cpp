// The end screens as the fighters open them: defeat after 2 s of game time, stage complete at once.
#include "flow/GameOver.h"
#include "flow/StageComplete.h"

#include "platform/core/Time.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestWorld;

namespace {

TEST(EndScreens, DefeatOpensTwoGameSecondsLaterStageCompleteAtOnce) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [
        {"name": "Screens", "components": [{"type": "GameOver", "PanelGameOver": "Defeat"},
                                           {"type": "StageComplete", "PanelStageComplete": "Complete"}]},
        {"name": "Defeat", "active": false}, {"name": "Complete", "active": false}]})"), "");
    w.Frames(1);
    game::GameOver::Instance->OpenGameOver();
    w.Seconds(1.0);
    // Paused game time holds the delay.
    Time::SetTimeScale(0);
    w.Seconds(3.0);
    EXPECT_FALSE(w.Find("Defeat")->activeSelf());
    Time::SetTimeScale(1);
    w.Seconds(0.9);
    EXPECT_FALSE(w.Find("Defeat")->activeSelf());
    w.Seconds(0.15);
    EXPECT_TRUE(w.Find("Defeat")->activeSelf());

    game::StageComplete::Instance->OpenStageComplete();
    EXPECT_TRUE(w.Find("Complete")->activeSelf());
}

}  // namespace
