#pragma once
// The horse tutorial: while its hand is shown the player's own input is
// ignored. A horse that starts before the tutorial is done hands over to it;
// the tutorial ends when the player taps the horse or the horse dies.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class HelpHandHorse : public platform::Component {
public:
    // Set when created, unless the tutorial is already done.
    static inline platform::Ref<HelpHandHorse> Instance;

    // The pointing hand on the overlay canvas; hidden until the tutorial starts. Its parent holds the overlay.
    platform::Ref<platform::GameObject> hand;
    // The horse pointed at, found when the tutorial starts.
    platform::Ref<platform::GameObject> horse;

    // With "TutorialHorse" saved the overlay and this object go; otherwise it registers.
    void OnCreate() override;
    // Shows the hand over the scene's first horse (placed once).
    void StartTutorial();
    // Lets the horse run, saves "TutorialHorse", removes the overlay and this object.
    void EndHelp();
};

}  // namespace game
