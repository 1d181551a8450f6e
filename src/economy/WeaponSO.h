#pragma once
// A weapon catalogue file: the ordered list of bows. List order is the shop's
// order and the order in which earlier items must be owned first.
//
// Loaded once per run and shared: every scene's DB holds the same object, so
// the runtime flags the shop changes in the menu are what the levels read.
#include "economy/Weapons.h"
#include "platform/data/Asset.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class WeaponSO : public platform::data::Asset {
public:
    std::vector<Weapons> Bows;

    // Reads and checks a catalogue file (ids: see CatalogueLoader::CheckIds).
    static std::shared_ptr<const WeaponSO> LoadAsset(const std::string& path, std::string& error);
};

}  // namespace game
