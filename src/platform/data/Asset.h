#pragma once
// Base of files referenced from data by "@folder/file" (sound clips, animation
// controllers, pictures). Each asset kind provides
//     static std::shared_ptr<const T> LoadAsset(const std::string& path, std::string& error);
// and is held by fields of type std::shared_ptr<const T>. Loads are cached by path.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace platform::data {

class Asset {
public:
    virtual ~Asset() = default;
    // The data reference it was loaded from ("@sounds/twang.wav").
    std::string ref;
};

// Loads through the cache; `load` runs only the first time a path is asked for.
std::shared_ptr<const Asset> LoadAssetCached(std::type_index kind, const std::string& path,
                                             const std::function<std::shared_ptr<const Asset>(std::string&)>& load,
                                             std::string& error);
void ClearAssetCache();

}  // namespace platform::data
