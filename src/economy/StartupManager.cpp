/*
 * Polls once a frame until the texts are ready or the time limit passes, then loads the menu.
 */
#include "economy/StartupManager.h"

#include "economy/LocalizationManager.h"
#include "platform/core/Time.h"
#include "platform/data/Registry.h"
#include "platform/scene/SceneManager.h"

namespace game {

ARCHERY_KIND(StartupManager) {}

void StartupManager::OnStart() { StartRoutine(WaitForTexts()); }

platform::Routine StartupManager::WaitForTexts() {
    // A real-time deadline: started at 2 s, it gives up at 12 s, even with no LocalizationManager
    // present.
    const double giveUp = platform::Time::realtimeSinceStartup() + kMaxWaitSeconds;
    for (;;) {
        const bool ready = LocalizationManager::instance && LocalizationManager::instance->GetIsReady();
        if (ready || platform::Time::realtimeSinceStartup() >= giveUp) {
            platform::SceneManager::LoadScene(kMenuScene);
            co_return;
        }
        co_await platform::NextFrame();
    }
}

}  // namespace game
