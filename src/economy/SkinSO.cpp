/*
 * Registers the skin list and loads a catalogue in two steps, reading and then checking ids.
 */
#include "economy/SkinSO.h"

#include "economy/CatalogueLoader.h"
#include "platform/data/Registry.h"

using game::SkinSO;

ARCHERY_RECORD(SkinSO) { record.Field("Skins", &SkinSO::Skins); }

namespace game {

std::shared_ptr<const SkinSO> SkinSO::LoadAsset(const std::string& path, std::string& error) {
    auto so = std::make_shared<SkinSO>();
    if (!CatalogueLoader::ReadFile(path, typeid(SkinSO), so.get(), error)) return nullptr;
    // Ids are collected in list order; a failed check returns null and drops the loaded object.
    std::vector<std::string> ids;
    for (const Skin& s : so->Skins) ids.push_back(s.Id);
    if (!CatalogueLoader::CheckIds(path, "Skins", ids, error)) return nullptr;
    return so;
}

}  // namespace game
