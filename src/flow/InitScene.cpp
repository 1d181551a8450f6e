#include "flow/InitScene.h"

#include "platform/data/Registry.h"
#include "platform/scene/Application.h"
#include "platform/scene/SceneManager.h"
#include "services/Analytics.h"

namespace game {

ARCHERY_KIND(InitScene) { kind.Op("LoadMenu", &InitScene::LoadMenu); }

void InitScene::OnStart() {
    Analytics::AppOpen();
    platform::Application::SetTargetFrameRate(kFrameRate);
    Invoke([this] { LoadMenu(); }, kMenuDelay);
}

void InitScene::LoadMenu() { platform::SceneManager::LoadScene("Menu"); }

}  // namespace game
