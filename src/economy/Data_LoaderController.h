#pragma once
// The game's only persistence: three process-wide tables (texts, whole numbers,
// decimals) mirrored after every change into the preferences-store entry
// "SaveData". Absent keys read as 0, 0, the empty text and false. Booleans are
// whole numbers 1 and 0.
//
// The record is compact JSON {"s":...,"i":...,"f":...}; each member is a table
// written as key&value pieces joined by "|", in first-insertion order. Neither
// keys nor text values may hold "|" or "&"; a set that would break this is
// refused with a log line, because it would corrupt the record. Nor is a
// decimal that is not finite stored: one read from a record ("nan", "inf",
// 1e39) is damage, dropped with the rest of what cannot be read (the whole
// record is kept aside, one warning).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

class Data_LoaderController {
public:
    // Keys in the order they were first added; replacing a value keeps its place.
    template <class V>
    class Table {
    public:
        using Entry = std::pair<std::string, V>;
        // The value of `key`, or null when absent.
        const V* Find(const std::string& key) const {
            auto it = index_.find(key);
            return it == index_.end() ? nullptr : &entries_[it->second].second;
        }
        // Replaces in place, or appends a new key.
        void Set(const std::string& key, V value) {
            if (auto it = index_.find(key); it != index_.end()) {
                entries_[it->second].second = std::move(value);
                return;
            }
            Add(key, std::move(value));
        }
        // Appends a new key; false, changing nothing, when it is already there.
        bool Add(const std::string& key, V value) {
            if (!index_.emplace(key, entries_.size()).second) return false;
            entries_.emplace_back(key, std::move(value));
            return true;
        }
        const std::vector<Entry>& entries() const { return entries_; }
        size_t size() const { return entries_.size(); }
        bool empty() const { return entries_.empty(); }

    private:
        std::vector<Entry> entries_;
        std::unordered_map<std::string, size_t> index_;
    };

    // The saved record: each member one serialised table.
    struct PrefsStoreData {
        std::string s;  // the text table
        std::string i;  // the whole-number table
        std::string f;  // the decimal table
    };

    static inline Table<std::string> stringsDict;
    static inline Table<int32_t> integersDict;
    static inline Table<float> floatsDict;

    // Loads the record; run by the engine at start-up, before the first scene.
    static void Init();
    // In the text table, else the whole-number table, else the decimal table.
    static bool HasKey(const std::string& key);
    static void SetInt(const std::string& key, int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    // 1 for true, 0 for false, in the whole-number table.
    static void SetBool(const std::string& key, bool value);
    static int32_t GetInt(const std::string& key);
    static float GetFloat(const std::string& key);
    static std::string GetString(const std::string& key);
    // True exactly when GetInt(key) is 1.
    static bool GetBool(const std::string& key);

    // ---- for the engine and inspection tools ----
    // Name of the preferences-store entry.
    static constexpr const char* kEntry = "SaveData";
    // A record's text decoded. Never fails: every entry that can be read is
    // kept, and each thing that cannot is described in `problems`.
    struct Decoded {
        Table<std::string> strings;
        Table<int32_t> integers;
        Table<float> floats;
        std::vector<std::string> problems;
    };
    static Decoded Decode(const std::string& record);
    // The record text of the current tables.
    static std::string Record();
    // Empty tables, as before Init; every new world starts from here.
    static void Reset();

private:
    static void LoadData();
    static void SaveData();
    template <class V>
    static std::string SerializeDictionary(const Table<V>& table);
    template <class V>
    static Table<V> DeserializeDictionary(const std::string& text, const char* member,
                                          std::vector<std::string>& problems);
};

}  // namespace game
