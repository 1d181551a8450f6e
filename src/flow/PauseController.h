#pragma once
// The level's pause state, read every frame by the fighters.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class PauseController : public platform::Component {
public:
    static inline platform::Ref<PauseController> Instance;

    // True while the level is paused.
    bool isStatusPause = false;

    void OnCreate() override;
};

}  // namespace game
