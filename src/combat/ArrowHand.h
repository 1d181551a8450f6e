#pragma once
// Marks the arrow model in the player's drawing hand; the bow shows it while drawn.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class ArrowHand : public platform::Component {
public:
    // The newest hand arrow; set when created.
    static inline platform::Ref<ArrowHand> Instance;

    void OnCreate() override;
};

}  // namespace game
