/*
 * Takes the program from start-up to the menu: OnStart sends the opening event, sets the frame
 * rate and starts OpenMenu, a routine that suspends twice before it calls LoadMenu.
 */
#include "flow/InitScene.h"

#include "economy/LocalizationManager.h"
#include "platform/core/Time.h"
#include "platform/data/Registry.h"
#include "platform/scene/Application.h"
#include "platform/scene/SceneManager.h"
#include "services/Analytics.h"

namespace game {

ARCHERY_KIND(InitScene) { kind.Op("LoadMenu", &InitScene::LoadMenu); }

void InitScene::OnStart() {
    Analytics::AppOpen();
    platform::Application::SetTargetFrameRate(kFrameRate);
    StartRoutine(OpenMenu());
}

platform::Routine InitScene::OpenMenu() {
    co_await platform::WaitForSeconds(kMenuDelay);
    // Taken after the first wait: if that ends at 3.2 s of real time, waiting for texts stops at
    // 13.2 s.
    const double giveUp = platform::Time::realtimeSinceStartup() + kMaxTextWait;
    // Without a manager (a start-up scene of a test's own) there is nothing to wait for.
    auto textsOrTimeUp = [giveUp] {
        return !LocalizationManager::instance || !LocalizationManager::instance->IsLoading() ||
               platform::Time::realtimeSinceStartup() >= giveUp;
    };
    co_await platform::WaitUntil(textsOrTimeUp);
    LoadMenu();
}

void InitScene::LoadMenu() { platform::SceneManager::LoadScene("Menu"); }

}  // namespace game
