#pragma once
// The shooting tutorial's hand. For now only its registration: while it is
// registered the player's own input is ignored. The demonstration itself
// (StartBow, MoveBow, FireBow) comes with the tutorials.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class HelpHand : public platform::Component {
public:
    // Set when created, unless the tutorial is already done.
    static inline platform::Ref<HelpHand> Instance;

    // With "Tutorial" saved the whole overlay (the parent) goes; otherwise it registers.
    void OnCreate() override;
};

}  // namespace game
