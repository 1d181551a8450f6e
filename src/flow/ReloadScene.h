#pragma once
// Scene-switch buttons: each asks for a scene and then continues the pause
// controller, so the next scene runs at time scale 1 even from a paused level.
#include "platform/core/Component.h"

#include <string>

namespace game {

class ReloadScene : public platform::Component {
public:
    // The active scene again.
    void Reload();
    void LoadScene1();  // "Goblin"
    void LoadScene2();  // "Skelet"
    void LoadScene3();  // "Samurai"

private:
    void Switch(const std::string& scene);
};

}  // namespace game
