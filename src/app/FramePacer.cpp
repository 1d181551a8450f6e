#include "app/FramePacer.h"

#include <algorithm>

namespace app {

FramePacer::Clock::time_point FramePacer::Next(Clock::time_point now, int framesPerSecond) {
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(framesPerSecond, 1)));
    next_ = started_ ? next_ + period : now + period;
    started_ = true;
    if (next_ < now) next_ = now;  // late: start at once, no catching up
    return next_;
}

}  // namespace app
