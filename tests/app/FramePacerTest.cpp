// The window's frame pacing: frames start one period of the game's target
// rate apart, and a late frame does not buy a burst of quick ones after it.
#include "app/FramePacer.h"
#include "platform/scene/Application.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace std::chrono;
using app::FramePacer;

namespace {

FramePacer::Clock::time_point At(double ms) {
    return FramePacer::Clock::time_point(duration_cast<FramePacer::Clock::duration>(duration<double, std::milli>(ms)));
}
double Ms(FramePacer::Clock::time_point t) { return duration<double, std::milli>(t.time_since_epoch()).count(); }

TEST(FramePacer, QuickFramesWaitForThePeriodAndALateOneStartsTheNextAtOnce) {
    FramePacer pacer;
    // Frames that take 2 ms at 60 per second start 16.7 ms apart.
    EXPECT_NEAR(Ms(pacer.Next(At(2), 60)), 18.67, 0.01);
    EXPECT_NEAR(Ms(pacer.Next(At(20.67), 60)), 35.33, 0.01);
    // A frame ending at 100 ms is late: the next starts now, not three periods early.
    EXPECT_NEAR(Ms(pacer.Next(At(100), 60)), 100, 0.01);
    EXPECT_NEAR(Ms(pacer.Next(At(102), 60)), 116.67, 0.01);
    // The rate the game sets applies from the next frame.
    EXPECT_NEAR(Ms(pacer.Next(At(118), 30)), 150, 0.01);
}

TEST(Application, TargetFrameRateDefaultsTo60AndEveryWorldStartsAfresh) {
    {
        testing_support::TestWorld w;
        EXPECT_EQ(platform::Application::EffectiveFrameRate(), 60);
        platform::Application::SetTargetFrameRate(30);
        platform::Application::Quit();
        EXPECT_EQ(platform::Application::EffectiveFrameRate(), 30);
        EXPECT_TRUE(platform::Application::isQuitting());
        platform::Application::SetTargetFrameRate(0);
        EXPECT_EQ(platform::Application::EffectiveFrameRate(), 60);
    }
    testing_support::TestWorld fresh;
    EXPECT_EQ(platform::Application::targetFrameRate(), -1);
    EXPECT_FALSE(platform::Application::isQuitting());
}

}  // namespace
