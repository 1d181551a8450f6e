#include "flow/LevelManager.h"

#include "economy/Data_LoaderController.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

namespace game {

ARCHERY_RECORD(LevelInfo) { record.Field("LevelName", &LevelInfo::LevelName); }

ARCHERY_KIND(LevelManager) {
    kind.Field("levelInfos", &LevelManager::levelInfos).Field("activeLevel", &LevelManager::activeLevel);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { LevelManager::Instance = nullptr; });
}  // namespace

std::string LevelManager::CompleteKey(const std::string& levelName) { return levelName + "_Complete"; }

void LevelManager::OnCreate() {
    Instance = this;
    GetLevelName();
}

std::string LevelManager::GetLevelName() {
    // 1. The last complete entry in list order; earlier ones need not be complete.
    int lastComplete = -1;
    for (size_t i = 0; i < levelInfos.size(); ++i)
        if (Data_LoaderController::GetBool(CompleteKey(levelInfos[i].LevelName))) lastComplete = static_cast<int>(i);

    // 2. None complete: the first entry. 3. Else the one after it, if any.
    if (lastComplete < 0) {
        if (!levelInfos.empty()) activeLevel = levelInfos.front().LevelName;
    } else if (lastComplete + 1 < static_cast<int>(levelInfos.size())) {
        activeLevel = levelInfos[lastComplete + 1].LevelName;
    }
    // 4. After the last entry activeLevel stays as it was.
    return activeLevel;
}

void LevelManager::LevelComplete(const std::string& LevelName, int /*idLevel*/) {
    Data_LoaderController::SetBool(CompleteKey(LevelName), true);
}

}  // namespace game
