#pragma once
// The start-up scene: reports the opening, asks for 60 frames per second and
// goes on to the menu after 3 s of game time.
#include "platform/core/Component.h"

namespace game {

class InitScene : public platform::Component {
public:
    static constexpr float kMenuDelay = 3.f;
    static constexpr int kFrameRate = 60;

    void OnStart() override;
    // Loads "Menu".
    void LoadMenu();
};

}  // namespace game
