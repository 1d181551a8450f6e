/*
 * Keeps one process-wide map of loaded assets, keyed by kind and path together, so repeated
 * requests share one object until the map is cleared.
 */
#include "platform/data/Asset.h"

#include <map>

namespace platform::data {
namespace {
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const Asset>>& Cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const Asset>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<const Asset> LoadAssetCached(std::type_index kind, const std::string& path,
                                             const std::function<std::shared_ptr<const Asset>(std::string&)>& load,
                                             std::string& error) {
    auto key = std::make_pair(kind, path);
    auto it = Cache().find(key);
    if (it != Cache().end()) return it->second;
    auto asset = load(error);
    // A failed load is not stored, so the next request for the same path runs `load` again.
    if (asset) Cache().emplace(key, asset);
    return asset;
}

void ClearAssetCache() { Cache().clear(); }

}  // namespace platform::data
