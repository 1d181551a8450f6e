// The game's own language files against its data: every key a label asks for
// (and each shop item's name and description) is in both files, both files hold the same keys, and every file loads.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

const fs::path kData = ARCHERY_SOURCE_DATA;

nlohmann::json Read(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// Keys of every LocalizedText in `node`, with the file they are in.
void CollectKeys(const nlohmann::json& node, const std::string& file, std::map<std::string, std::string>& keys) {
    if (node.is_object()) {
        if (node.value("type", "") == "LocalizedText" && node.contains("key")) keys[node["key"]] = file;
        for (const auto& [name, value] : node.items()) CollectKeys(value, file, keys);
    } else if (node.is_array()) {
        for (const auto& value : node) CollectKeys(value, file, keys);
    }
}

std::set<std::string> FileKeys(const char* language) {
    const nlohmann::json file = Read(kData / "lang" / (std::string(language) + ".json"));
    std::set<std::string> keys;
    if (!file.is_object() || !file.contains("items")) return keys;
    for (const auto& [name, item] : file["items"].items()) {
        EXPECT_TRUE(item.contains("key") && item["key"].is_string() && item.contains("value") && item["value"].is_string())
            << language << ": " << name;
        EXPECT_TRUE(keys.insert(item.value("key", "")).second) << language << ": key " << item.value("key", "") << " twice";
    }
    return keys;
}

TEST(LanguageFiles, EveryLabelsKeyIsInBothFilesAndTheFilesHoldTheSameKeys) {
    std::map<std::string, std::string> used;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : fs::recursive_directory_iterator(kData / folder))
            if (entry.path().extension() == ".json")
                CollectKeys(Read(entry.path()), fs::relative(entry.path(), kData).string(), used);
    ASSERT_FALSE(used.empty());
    // Looked up by code rather than by a label.
    for (const char* key : {"DamageTxt", "KillTxt", "HeadTxt", "BuyTxt", "UnlockTxt", "NoCoinsTxt", "LockedTxt", "SaveWarningTxt"}) used[key] = "code";
    // The shop's tiles: each catalogue item's name and description, by its Id.
    for (const char* catalogue : {"bows", "skins"}) {
        const nlohmann::json file = Read(kData / "catalogue" / (std::string(catalogue) + ".json"));
        ASSERT_TRUE(file.is_object()) << catalogue;
        for (const auto& [list, items] : file.items())
            if (items.is_array())
                for (const auto& item : items)
                    for (const char* what : {"_NameTxt", "_DescriptionTxt"})
                        used[item.value("Id", "") + what] = "catalogue/" + std::string(catalogue) + ".json";
    }

    const std::set<std::string> english = FileKeys("English"), russian = FileKeys("Russian");
    EXPECT_EQ(english, russian);
    for (const auto& [key, file] : used) {
        EXPECT_TRUE(english.count(key)) << key << " (" << file << ") is not in English.json";
        EXPECT_TRUE(russian.count(key)) << key << " (" << file << ") is not in Russian.json";
    }
    for (const std::string& key : english) EXPECT_TRUE(used.count(key)) << key << " is in the files but no label uses it";
}

}  // namespace
