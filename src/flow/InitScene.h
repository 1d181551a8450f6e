#pragma once
// The start-up scene: reports the opening, asks for 60 frames per second and
// goes on to the menu after 3 s of game time. Texts fetched from a slow server
// are waited for a while longer (real time, at most kMaxTextWait), so the menu
// never opens on a screen of missing-text marks.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace game {

class InitScene : public platform::Component {
public:
    static constexpr float kMenuDelay = 3.f;
    static constexpr int kFrameRate = 60;
    static constexpr double kMaxTextWait = 10;  // real seconds after the 3 s

    void OnStart() override;
    // Loads "Menu".
    void LoadMenu();

private:
    platform::Routine OpenMenu();
};

}  // namespace game
