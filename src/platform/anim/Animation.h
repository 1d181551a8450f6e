#pragma once
// The animation service: in frame step 7 it advances every enabled Animator on
// a shown object, in creation order, by the game frame time (so time scale 0
// stops animation, as it stops everything on game time).
#include "platform/core/Module.h"
#include "platform/core/Object.h"

#include <vector>

namespace platform {

class Animator;

class Animation : public Module {
public:
    void Animate() override;

private:
    // Kept from frame to frame, so a frame allocates nothing.
    std::vector<Ref<Animator>> animators_;
};

}  // namespace platform
