#pragma once
// One stage of a world, as the scene's stage table lists it.
#include "enemies/EnemyLevel.h"

#include <string>
#include <vector>

namespace game {

struct Level {
    // Shown in the stage label; "Level - 1", "Level - 6" and "Level - 11" are special stages.
    std::string nameLevel = "Level_1_1";
    // Started during this visit of the scene.
    bool isActive = false;
    // Done.
    bool isComplete = false;
    // Created in list order, all in one frame.
    std::vector<EnemyLevel> EnemyLevels;
};

}  // namespace game
