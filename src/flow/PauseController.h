#pragma once
// Pause in a level: time scale 0 while paused, the pause button and the pause
// panel swapped by their open/close animations (which run on real time), and
// the ways out: continue, restart the level, back to the menu. Every way out
// sets the time scale back to 1. The newest PauseController is the live one.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace platform {
class PanelAnimation;
}

namespace game {

class PauseController : public platform::Component {
public:
    static inline platform::Ref<PauseController> Instance;

    platform::Ref<platform::PanelAnimation> btnPauseAnim;  // the pause button's open/close animation
    platform::Ref<platform::PanelAnimation> btnPanelAnim;  // the pause panel's open/close animation
    // True while the level is paused; the fighters do nothing while it is.
    bool isStatusPause = false;

private:
    std::string curentSceneName;  // the scene active when this first became active

public:
    void OnCreate() override;
    void OnStart() override;
    void Pause();
    void Continue();
    // Loads the level again.
    void Reload();
    // Loads "Menu".
    void ReturnToMenu();

private:
    void PlayTap();
    void ToggleAnimations();
};

}  // namespace game
