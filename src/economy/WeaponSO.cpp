/*
 * Registers the bow list and loads a catalogue in two steps, reading and then checking ids.
 */
#include "economy/WeaponSO.h"

#include "economy/CatalogueLoader.h"
#include "platform/data/Registry.h"

using game::WeaponSO;

ARCHERY_RECORD(WeaponSO) { record.Field("Bows", &WeaponSO::Bows); }

namespace game {

std::shared_ptr<const WeaponSO> WeaponSO::LoadAsset(const std::string& path, std::string& error) {
    auto so = std::make_shared<WeaponSO>();
    if (!CatalogueLoader::ReadFile(path, typeid(WeaponSO), so.get(), error)) return nullptr;
    // Ids are gathered only after a successful read; a failed check returns null, so callers get
    // no partial catalogue.
    std::vector<std::string> ids;
    for (const Weapons& w : so->Bows) ids.push_back(w.Id);
    if (!CatalogueLoader::CheckIds(path, "Bows", ids, error)) return nullptr;
    return so;
}

}  // namespace game
