#pragma once
// Removes its own object timeDestroy seconds after it first becomes active.
#include "platform/core/Component.h"

namespace game {

class AutoDestroy : public platform::Component {
public:
    int timeDestroy = 1;

    void OnStart() override;
};

}  // namespace game
