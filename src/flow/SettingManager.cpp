/*
 * Keeps the sound and music switches in step in three places: the public flags, SoundManager's
 * mute state and the stored keys. GetSetting goes from storage to flag to mute; a toggle flips the
 * flag, applies it and stores it.
 */
#include "flow/SettingManager.h"

#include "economy/Data_LoaderController.h"
#include "platform/audio/SoundManager.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

using platform::SoundManager;

namespace game {

ARCHERY_KIND(SettingManager) {
    kind.Field("isSound", &SettingManager::isSound)
        .Field("isMusic", &SettingManager::isMusic)
        .Op("GetSetting", &SettingManager::GetSetting)
        .Op("ToggleSound", &SettingManager::ToggleSound)
        .Op("ToggleMusic", &SettingManager::ToggleMusic);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { SettingManager::Instance = nullptr; });

// Reads one stored switch into `flag`; an absent key is on and written so.
void ReadSwitch(const char* key, bool& flag) {
    // Presence is asked first, so that a switch stored as off is not taken for one never set.
    if (Data_LoaderController::HasKey(key)) {
        flag = Data_LoaderController::GetBool(key);
    } else {
        flag = true;
        Data_LoaderController::SetBool(key, true);
    }
}
}  // namespace

void SettingManager::OnCreate() {
    Instance = this;
    GetSetting();
}

void SettingManager::GetSetting() {
    ReadSwitch("Sound", isSound);
    SoundManager::MuteSounds(!isSound);
    ReadSwitch("Music", isMusic);
    SoundManager::MuteMusic(!isMusic);
}

void SettingManager::ToggleSound() {
    // From on, a press gives isSound false, MuteSounds(true) and a stored false, which the next
    // GetSetting reads back as muted.
    isSound = !isSound;
    SoundManager::MuteSounds(!isSound);
    Data_LoaderController::SetBool("Sound", isSound);
}

void SettingManager::ToggleMusic() {
    isMusic = !isMusic;
    SoundManager::MuteMusic(!isMusic);
    Data_LoaderController::SetBool("Music", isMusic);
}

}  // namespace game
