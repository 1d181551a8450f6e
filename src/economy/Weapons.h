#pragma once
// One bow of the catalogue. Everything but isBuy and isEquip comes from the
// catalogue file; those two are rebuilt from the save store by DB.
#include "economy/ParametrWeapon.h"
#include "platform/data/Template.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Sprite;
}

namespace game {

struct Weapons {
    std::string Id;             // unique among bows; the keys "Buy_" + Id and "Equip_" + Id
    bool isDefaultBuy = false;  // owned from the first launch
    bool isBuy = false;         // owned (runtime)
    bool isEquip = false;       // equipped (runtime)
    std::string NameWeapon;     // name on the shop tile
    std::string Description;    // description on the shop tile
    std::shared_ptr<const platform::Sprite> Icon;  // picture on the shop tile
    int32_t Price = 0;          // coins taken when it is bought
    platform::Template prefabWeapon;  // the bow model, attached to the player's left arm
    ParametrWeapon parametrWeapon;    // stats handed to the player's weapon
};

}  // namespace game
