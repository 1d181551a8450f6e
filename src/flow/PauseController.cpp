/*
 * Switches a level between running and paused. Pause and Continue mirror each other: each sets
 * isStatusPause and the time scale, then toggles the same two animations. Reload and ReturnToMenu
 * leave through a scene load instead and touch neither the flag nor the animations.
 */
#include "flow/PauseController.h"

#include "flow/SoundController.h"
#include "platform/core/Time.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/PanelAnimation.h"

namespace game {

ARCHERY_KIND(PauseController) {
    kind.Field("btnPauseAnim", &PauseController::btnPauseAnim)
        .Field("btnPanelAnim", &PauseController::btnPanelAnim)
        .Field("isStatusPause", &PauseController::isStatusPause)
        .Op("Pause", &PauseController::Pause)
        .Op("Continue", &PauseController::Continue)
        .Op("Reload", &PauseController::Reload)
        .Op("ReturnToMenu", &PauseController::ReturnToMenu);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { PauseController::Instance = nullptr; });
}  // namespace

void PauseController::OnCreate() { Instance = this; }

void PauseController::OnStart() { curentSceneName = platform::SceneManager::GetActiveSceneName(); }

void PauseController::Pause() {
    isStatusPause = true;
    PlayTap();
    platform::Time::SetTimeScale(0);
    ToggleAnimations();
}

void PauseController::Continue() {
    platform::Time::SetTimeScale(1);
    PlayTap();
    isStatusPause = false;
    ToggleAnimations();
}

void PauseController::Reload() {
    // The time scale is global and outlasts the scene, so a level reloaded from pause would
    // otherwise start frozen.
    platform::Time::SetTimeScale(1);
    PlayTap();
    platform::SceneManager::LoadScene(curentSceneName);
}

void PauseController::ReturnToMenu() {
    platform::Time::SetTimeScale(1);
    PlayTap();
    platform::SceneManager::LoadScene("Menu");
}

void PauseController::PlayTap() {
    if (SoundController::Instance) SoundController::Instance->PlayTap();
}

// Toggle flips whatever state an animation is in, so Pause and Continue must alternate, and the
// button and panel must start in opposite states to be swapped.
void PauseController::ToggleAnimations() {
    if (btnPauseAnim) btnPauseAnim->Toggle();
    if (btnPanelAnim) btnPanelAnim->Toggle();
}

}  // namespace game
