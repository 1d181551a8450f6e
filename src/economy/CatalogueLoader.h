#pragma once
// Reads the catalogue files (data/catalogue/*.json, referenced as
// "@catalogue/bows.json"): one record each, checked in full before it is used.
#include <string>
#include <typeindex>
#include <vector>

namespace game {

class CatalogueLoader {
public:
    // Reads the file at `path` into `out`, an object of the registered record
    // type `type`. False with one message naming the file and the field.
    static bool ReadFile(const std::string& path, std::type_index type, void* out, std::string& error);
    // Item ids become save-store keys ("Buy_" + id): each must be non-empty,
    // free of "|" and "&", and unique within its list.
    static bool CheckIds(const std::string& path, const std::string& list, const std::vector<std::string>& ids,
                         std::string& error);
};

}  // namespace game
