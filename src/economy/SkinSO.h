#pragma once
// A skin catalogue file: the ordered list of character skins. List order is
// the shop's order and the order in which earlier skins must be owned first.
//
// Loaded once per run and shared, like WeaponSO.
#include "economy/Skin.h"
#include "platform/data/Asset.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class SkinSO : public platform::data::Asset {
public:
    std::vector<Skin> Skins;

    // Reads and checks a catalogue file (ids: see CatalogueLoader::CheckIds).
    static std::shared_ptr<const SkinSO> LoadAsset(const std::string& path, std::string& error);
};

}  // namespace game
