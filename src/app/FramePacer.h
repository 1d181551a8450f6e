#pragma once
// Paces the window's frames to the game's target rate: each frame has a start
// time one period after the last one's. A late frame never earns a burst of
// quick ones to catch up; the next period counts from when it ended.
#include <chrono>

namespace app {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // The earliest start of the next frame, for a frame that ended at `now`.
    Clock::time_point Next(Clock::time_point now, int framesPerSecond);

private:
    Clock::time_point next_{};
    bool started_ = false;
};

}  // namespace app
