#pragma once
// The animation service: in frame step 7 it advances every enabled Animator on
// a shown object, in creation order, by the game frame time (so time scale 0
// stops animation, as it stops everything on game time).
#include "platform/core/Module.h"

namespace platform {

class Animation : public Module {
public:
    void Animate() override;
};

}  // namespace platform
