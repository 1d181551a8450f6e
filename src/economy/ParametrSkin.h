#pragma once
// A skin's stats.

namespace game {

struct ParametrSkin {
    float hp = 0;  // the skin's health value; nothing reads it yet
};

}  // namespace game
