#pragma once
// One entry of the level list: a level scene's name, which is also the stem
// of its completion key (name + "_Complete").
#include <string>

namespace game {

struct LevelInfo {
    std::string LevelName;
};

}  // namespace game
