/*
 * Keeps the list of top-level tweens and advances it once per pass. Add stamps a node with the
 * current frame and clock, AfterUpdate moves it on from there, and Take, KillTiedTo and
 * SceneUnloaded withdraw nodes by setting a flag. Flagged nodes are erased at the end of a pass,
 * or by SceneUnloaded when no pass is running, so tween callbacks can call these methods while
 * AfterUpdate loops over the list.
 */
#include "platform/tween/Tweens.h"

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/scene/Engine.h"
#include "platform/tween/TweenNode.h"

#include <algorithm>

namespace platform {

namespace {
Tweens* gCurrent = nullptr;

[[maybe_unused]] const bool registered =
    Engine::AddModuleFactory(600, [](const EngineOptions&) { return std::make_unique<Tweens>(); });

double ClockNow(const Clock& c, bool realTime) { return realTime ? c.realTime : c.time; }
}  // namespace

Tweens::Tweens() : rngState_(Random::Seed() * 6364136223846793005ULL + 0x7477656e73ULL) {
    gCurrent = this;
    NextRandom();
}

Tweens::~Tweens() {
    // A module built later may already have replaced the pointer, and its entry must survive this
    // one's end.
    if (gCurrent == this) gCurrent = nullptr;
}

Tweens* Tweens::Current() { return World::CurrentOrNull() ? gCurrent : nullptr; }

uint32_t Tweens::NextRandom() {
    // PCG-XSH-RR, the step of pcg32.
    const uint64_t old = rngState_;
    rngState_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by rot. The mask keeps the left shift in 0..31: with rot 0 it shifts by 0,
    // where 32 - rot would shift a 32-bit value by 32, which is undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

void Tweens::Add(std::shared_ptr<detail::TweenNode> node) {
    const Clock& c = World::Current().clock();
    node->createdFrame = c.frameCount;
    node->startClock = ClockNow(c, node->realTime);
    roots_.push_back(std::move(node));
}

std::shared_ptr<detail::TweenNode> Tweens::Take(const detail::TweenNode* node) {
    for (auto& r : roots_) {
        if (r.get() == node && !r->nested) {
            std::shared_ptr<detail::TweenNode> taken = r;
            taken->nested = true;  // erased from the list at the end of the next pass
            return taken;
        }
    }
    return nullptr;
}

void Tweens::SwitchClock(detail::TweenNode& node, bool realTime) const {
    if (node.realTime == realTime) return;
    const Clock& c = World::Current().clock();
    const double elapsed = ClockNow(c, node.realTime) - node.startClock;
    node.realTime = realTime;
    // Moves the start so that the elapsed time carries over: 2 s into the tween, with the other
    // clock at 50, the start becomes 48.
    node.startClock = ClockNow(c, realTime) - elapsed;
}

void Tweens::AfterUpdate() {
    const Clock& c = World::Current().clock();
    // Index loop over the tweens that existed when the pass began: callbacks add
    // tweens, and those count from the next frame.
    const size_t n = roots_.size();
    advancing_ = true;
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<detail::TweenNode> node = roots_[i];  // kept alive while its callbacks run
        if (node->nested || node->Finished()) continue;
        if (!node->LinksAlive()) {
            // Tested before Goto, so a tween whose object is gone neither writes to it nor runs
            // its completion callback.
            node->killed = true;
            continue;
        }
        // A tween added in frame 10 first moves in frame 11, by the clock time passed since it was
        // added.
        if (node->createdFrame >= c.frameCount) continue;
        node->Goto(ClockNow(c, node->realTime) - node->startClock);
    }
    advancing_ = false;
    std::erase_if(roots_, [](const std::shared_ptr<detail::TweenNode>& r) { return r->nested || r->Finished(); });
}

void Tweens::SceneUnloaded() {
    for (auto& r : roots_)
        if (!r->nested && (!r->HasLinks() || !r->LinksAlive())) r->killed = true;
    // A callback of this frame's pass may have loaded the scene; the pass erases then.
    if (!advancing_)
        std::erase_if(roots_, [](const std::shared_ptr<detail::TweenNode>& r) { return r->nested || r->Finished(); });
}

size_t Tweens::ActiveCount() const {
    return static_cast<size_t>(std::count_if(roots_.begin(), roots_.end(), [](const auto& r) {
        return !r->nested && !r->Finished() && r->LinksAlive();
    }));
}

// Only sets flags, so the nodes stay listed until the next erase. Those already finished are not
// counted, and a second call for the same object returns 0.
int Tweens::KillTiedTo(uint32_t slot, uint32_t generation) {
    int n = 0;
    for (auto& r : roots_) {
        if (r->nested || r->Finished() || !r->TiedTo(slot, generation)) continue;
        r->killed = true;
        ++n;
    }
    return n;
}

}  // namespace platform
