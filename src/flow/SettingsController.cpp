/*
 * Keeps the panel's two button pictures in step with the switches held by SettingManager. A tap
 * goes to the manager first, which flips its flag, and only then is the picture chosen again from
 * that flag, so the panel holds no copy that could drift. Without a manager a tap flips nothing.
 */
#include "flow/SettingsController.h"

#include "flow/SettingManager.h"
#include "platform/data/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace game {

ARCHERY_KIND(SettingsController) {
    kind.Field("soundBtn", &SettingsController::soundBtn)
        .Field("soundOn", &SettingsController::soundOn)
        .Field("soundOff", &SettingsController::soundOff)
        .Field("musicBtn", &SettingsController::musicBtn)
        .Field("musicOn", &SettingsController::musicOn)
        .Field("musicOff", &SettingsController::musicOff)
        .Op("GetSetting", &SettingsController::GetSetting)
        .Op("ToggleSound", &SettingsController::ToggleSound)
        .Op("ToggleMusic", &SettingsController::ToggleMusic);
}

void SettingsController::OnStart() { GetSetting(); }

void SettingsController::GetSetting() {
    ShowSound();
    ShowMusic();
}

void SettingsController::ToggleSound() {
    if (SettingManager::Instance) SettingManager::Instance->ToggleSound();
    ShowSound();
}

void SettingsController::ToggleMusic() {
    if (SettingManager::Instance) SettingManager::Instance->ToggleMusic();
    ShowMusic();
}

void SettingsController::ShowSound() {
    // Either reference may be empty; the button then keeps the picture it already has. Tested
    // here, so the callers need no check before showing.
    if (!soundBtn || !SettingManager::Instance) return;
    soundBtn->sprite = SettingManager::Instance->isSound ? soundOn : soundOff;
}

void SettingsController::ShowMusic() {
    if (!musicBtn || !SettingManager::Instance) return;
    musicBtn->sprite = SettingManager::Instance->isMusic ? musicOn : musicOff;
}

}  // namespace game
