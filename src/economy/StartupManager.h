#pragma once
// Waits for the language to be loaded, then opens the menu. The scene it was
// first made to open, "MenuScreen", is not one of this game's; it opens
// "Menu". No scene uses it: the start-up scene's own wait (InitScene) waits for
// the texts too, and two components loading scenes would race.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace game {

class StartupManager : public platform::Component {
public:
    static constexpr const char* kMenuScene = "Menu";
    static constexpr double kMaxWaitSeconds = 10;

    void OnStart() override;

private:
    platform::Routine WaitForTexts();
};

}  // namespace game
