#pragma once
// Inside the tween library: one node per tween. Top-level nodes belong to the
// Tweens module, nested ones to their sequence; handles only watch them.
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Transform;
}

namespace platform::detail {

struct TweenNode {
    virtual ~TweenNode() = default;

    float delay = 0;
    float duration = 0;
    Ease ease = Ease::Linear;
    bool realTime = false;
    bool nested = false;   // owned by a sequence
    bool started = false;  // past its delay; start values read
    bool done = false;     // reached its end
    bool killed = false;
    long long createdFrame = 0;  // top level: it counts time from the frame after this one
    double startClock = 0;       // top level: clock value its time counts from
    struct Link {
        uint32_t slot, generation;
    };
    std::vector<Link> links;
    std::function<void()> onComplete;

    bool Finished() const { return done || killed; }
    // Delay and duration: the span it takes on a sequence's time line.
    double Length() const { return static_cast<double>(delay) + duration; }
    // Every object tied to it (and, for a sequence, to its parts) is alive.
    virtual bool LinksAlive() const;
    // Tied to at least one object (itself or a part).
    virtual bool HasLinks() const { return !links.empty(); }
    // Tied to the object with this handle (itself or a part).
    virtual bool TiedTo(uint32_t slot, uint32_t generation) const;
    // Brings it to `t` seconds after its start, delay included: reads start
    // values once, writes values, runs its end and completion when t reaches Length().
    void Goto(double t);

protected:
    // Reads start values.
    virtual void Begin() {}
    // Writes values at eased progress `e` in [0, 1).
    virtual void Apply(float /*e*/) {}
    // Writes the exact final values.
    virtual void End() { Apply(1); }
    // Advances to `local` seconds after the delay; sequences lay out their parts here.
    virtual void Step(double local);
    // Marks it done and runs the completion callback.
    void Finish();
};

// Runs a callback of game code; a throw is logged and the game goes on.
void RunTweenCallback(const std::function<void()>& fn);

// Time slack: sums of 1/60 s frames must reach whole seconds.
constexpr double kTweenEpsilon = 1e-6;

}  // namespace platform::detail
