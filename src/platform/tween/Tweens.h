#pragma once
// The tween module: owns every top-level tween and advances it in frame step
// 6 on its clock (game or real). Registered at order 600. Game code uses
// Tween and Sequence (Tween.h) and never this class.
#include "platform/core/Module.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

namespace detail {
struct TweenNode;
}

class Tweens : public Module {
public:
    Tweens();
    ~Tweens() override;
    // The running world's module; null when there is none.
    static Tweens* Current();

    void AfterUpdate() override;
    // Drops free-standing tweens and those whose tied objects went with the old scene.
    void SceneUnloaded() override;

    // Top-level tweens not finished (a sequence counts once).
    size_t ActiveCount() const;

    // Takes a new top-level tween; it counts time from the next frame on.
    void Add(std::shared_ptr<detail::TweenNode> node);
    // Gives up a top-level node (it moves into a sequence).
    std::shared_ptr<detail::TweenNode> Take(const detail::TweenNode* node);
    // Kills top-level tweens tied to the object with this handle.
    int KillTiedTo(uint32_t slot, uint32_t generation);
    // Re-counts a top-level tween on the other clock, keeping its elapsed time.
    void SwitchClock(detail::TweenNode& node, bool realTime) const;
    // The shake jitter's own random stream: seeded from the run's seed, so it
    // neither shifts the game's sequence nor differs from run to run.
    uint32_t NextRandom();

private:
    std::vector<std::shared_ptr<detail::TweenNode>> roots_;
    uint64_t rngState_;
    bool advancing_ = false;
};

}  // namespace platform
