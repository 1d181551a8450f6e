#pragma once
// One character skin of the catalogue. Everything but isBuy and isEquip comes
// from the catalogue file; those two are rebuilt from the save store by DB.
#include "economy/ParametrSkin.h"
#include "platform/data/Template.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Sprite;
}

namespace game {

struct Skin {
    std::string Id;             // unique among skins; the keys "Buy_" + Id and "Equip_" + Id
    bool isDefaultBuy = false;  // owned from the first launch
    bool isBuy = false;         // owned (runtime)
    bool isEquip = false;       // equipped (runtime)
    std::string NameSkin;       // name on the shop tile
    std::string Description;    // description on the shop tile
    std::shared_ptr<const platform::Sprite> Icon;  // picture on the shop tile
    int32_t Price = 0;          // the balance must reach it to unlock the skin
    int32_t LevelUnlock = 0;    // 20: needs "Goblin_BossComplete", 40: "Skelet_BossComplete"
    platform::Template prefabSkin;  // the player's character model
    ParametrSkin parametrSkin;      // the skin's stats
};

}  // namespace game
