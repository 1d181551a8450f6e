#include "flow/ReloadScene.h"

#include "flow/PauseController.h"
#include "platform/data/Registry.h"
#include "platform/scene/SceneManager.h"

namespace game {

ARCHERY_KIND(ReloadScene) {
    kind.Op("Reload", &ReloadScene::Reload)
        .Op("LoadScene1", &ReloadScene::LoadScene1)
        .Op("LoadScene2", &ReloadScene::LoadScene2)
        .Op("LoadScene3", &ReloadScene::LoadScene3);
}

void ReloadScene::Reload() { Switch(platform::SceneManager::GetActiveSceneName()); }
void ReloadScene::LoadScene1() { Switch("Goblin"); }
void ReloadScene::LoadScene2() { Switch("Skelet"); }
void ReloadScene::LoadScene3() { Switch("Samurai"); }

void ReloadScene::Switch(const std::string& scene) {
    // The load happens at the end of the frame; Continue still acts on this scene.
    platform::SceneManager::LoadScene(scene);
    if (PauseController::Instance) PauseController::Instance->Continue();
}

}  // namespace game
