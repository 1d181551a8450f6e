/*
 * Carries one tween to a point in time. Goto takes off the delay and calls Begin once, Step writes
 * either an eased value or the exact end, and Finish marks the node done before its completion
 * callback runs. An exception from that callback is caught in RunTweenCallback and logged.
 */
#include "platform/tween/TweenNode.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"

#include <exception>
#include <string>

namespace platform::detail {

bool TweenNode::LinksAlive() const {
    for (const Link& l : links)
        if (!Handles::Alive(l.slot, l.generation)) return false;
    return true;
}

bool TweenNode::TiedTo(uint32_t slot, uint32_t generation) const {
    for (const Link& l : links)
        if (l.slot == slot && l.generation == generation) return true;
    return false;
}

void TweenNode::Goto(double t) {
    if (Finished()) return;
    if (t + kTweenEpsilon < delay) return;
    const double local = t > delay ? t - delay : 0.0;
    if (!started) {
        started = true;
        Begin();
        // Begin is virtual and may end the node itself, after which no value may be written.
        if (Finished()) return;
    }
    Step(local);
}

void TweenNode::Step(double local) {
    // A duration of 0 always ends here, so the division below never sees it.
    if (local + kTweenEpsilon >= duration) {
        End();
        Finish();
    } else {
        Apply(Evaluate(ease, static_cast<float>(local / duration)));
    }
}

void TweenNode::Finish() {
    if (Finished()) return;
    done = true;
    // Moved out: the callback runs once, and may set a new one on its own handle.
    std::function<void()> fn = std::move(onComplete);
    onComplete = nullptr;
    if (fn) RunTweenCallback(fn);
}

void RunTweenCallback(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("tween callback ended by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("tween callback ended by an exception");
    }
}

}  // namespace platform::detail
