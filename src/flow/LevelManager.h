#pragma once
// The level list and the choice of the next level: the entry after the last
// complete one in list order. Completion is a stored bool per level, never
// cleared. The newest LevelManager created is the live one.
#include "flow/LevelInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace game {

class LevelManager : public platform::Component {
public:
    static inline platform::Ref<LevelManager> Instance;

    std::vector<LevelInfo> levelInfos;  // order of play; at least one entry
    std::string activeLevel;            // the last choice; first value from the scene

    // The completion key of a level: its name followed by "_Complete".
    static std::string CompleteKey(const std::string& levelName);

    void OnCreate() override;
    // The level after the last complete one (the first when none is complete,
    // activeLevel unchanged after the last entry); stored in activeLevel.
    std::string GetLevelName();
    // Marks the level complete; idLevel is not used.
    void LevelComplete(const std::string& LevelName, int idLevel);
};

}  // namespace game
