#pragma once
// The shooting tutorial: an animated hand shows the drag-and-release gesture
// while the player's archer performs it by itself, two slow shots and then four
// fast ones; then the first wave starts and the tutorial never comes back
// ("Tutorial" saved). The hand's animation drives it: an event at the start of
// each drag calls StartBow, one at each release calls FireBow. While it is
// registered the player's own input is ignored.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace game {

class HelpHand : public platform::Component {
public:
    // Set when created, unless the tutorial is already done.
    static inline platform::Ref<HelpHand> Instance;

private:
    bool isMove = false;                // the scripted drag point is moving
    int counHelpSlow = 2;               // slow demonstrations to go; -1 once the fast phase has begun
    int counHelpFast = 4;               // fast demonstrations to go
    platform::Vector3 np{0, 0, 0};      // the scripted drag point

public:
    // With "Tutorial" saved the whole overlay (the parent) goes; otherwise it registers.
    void OnCreate() override;
    // A demonstrated press: the player draws from (0, 0, 0), and the drag point starts moving.
    void StartBow();
    void MoveBow();
    // The scripted drag: left and down, faster in the fast phase.
    void OnUpdate() override;
    // A demonstrated release; after the last one the waves start and the overlay goes.
    void FireBow();

    // Read-only views for tests and tools.
    int slowLeft() const { return counHelpSlow; }
    int fastLeft() const { return counHelpFast; }
    platform::Vector3 dragPoint() const { return np; }

private:
    // The hand's parent holds the whole overlay.
    void DestroyOverlay();
};

}  // namespace game
