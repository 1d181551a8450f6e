#pragma once
// The horse tutorial: when the first horse rider enters a level, a hand points
// at the horse and the game waits (the player's input blocked) until the
// player taps the horse or the horse dies; then the horse starts running and
// the tutorial never comes back ("TutorialHorse" saved).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace game {

class Horse;

class HelpHandHorse : public platform::Component {
public:
    // Set when created, unless the tutorial is already done.
    static inline platform::Ref<HelpHandHorse> Instance;

private:
    // Carried over from the shooting tutorial's hand; no rule reads them.
    bool isMove = false;
    int counHelpSlow = 2;
    int counHelpFast = 4;

public:
    // The pointing hand on the overlay canvas; hidden until the tutorial starts. Its parent holds the overlay.
    platform::Ref<platform::GameObject> hand;
    // The horse pointed at, found when the tutorial starts.
    platform::Ref<platform::GameObject> horse;

    // With "TutorialHorse" saved the overlay and this object go; otherwise it registers.
    void OnCreate() override;
    // A horse has entered: the hand shows, placed once at the first horse's screen position.
    void StartTutorial();
    // The horse was tapped or died: it starts running, the flag is saved, the overlay goes.
    void EndHelp();
    // The horse pointed at, when the hand shows and `screen` (pixels) lies in its pointing area; else null.
    Horse* PointedHorseAt(const platform::Vector2& screen) const;

private:
    void DestroyOverlay();
};

}  // namespace game
