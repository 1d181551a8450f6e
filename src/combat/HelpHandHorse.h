#pragma once
// The horse tutorial. For now only its registration and its hand: while the
// hand is shown the player's own input is ignored. Pointing at the horse and
// ending the tutorial come with the tutorials.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class HelpHandHorse : public platform::Component {
public:
    // Set when created, unless the tutorial is already done.
    static inline platform::Ref<HelpHandHorse> Instance;

    // The pointing hand on the overlay canvas; hidden until the tutorial starts. Its parent holds the overlay.
    platform::Ref<platform::GameObject> hand;

    // With "TutorialHorse" saved the overlay and this object go; otherwise it registers.
    void OnCreate() override;
};

}  // namespace game
