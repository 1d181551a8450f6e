/*
 * Keeps three in-memory tables of integers, floats and texts, and mirrors them as one text record
 * in a single Prefs entry. A reset empties the tables and startup loads them, while getters read
 * memory only. Each accepted set changes its table and then writes the whole record again. Loading
 * tolerates damage: Decode returns the entries it could read together with a list of problems, and
 * LoadData decides from that list whether to set a copy aside and rewrite the entry.
 */
#include "economy/Data_LoaderController.h"

#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/scene/Engine.h"
#include "platform/store/Prefs.h"
#include "platform/store/TextRecord.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

using platform::Debug;
using platform::Prefs;

namespace game {

namespace {

// Every world starts with empty tables and loads the record of its own save folder.
[[maybe_unused]] const bool registered = platform::Engine::AddResetHook([] { Data_LoaderController::Reset(); }) &&
                                         platform::Engine::AddStartupHook([] { Data_LoaderController::Init(); });

// "|" parts entries and "&" parts key from value, with no escaping, so either character inside a
// text would split it differently on reading.
bool Storable(const std::string& text) { return text.find_first_of("|&") == std::string::npos; }

// True means refused, so callers return at once and the old value stays. Numeric setters pass no
// value, since only their key can hold a separator.
bool RefuseUnstorable(const char* op, const std::string& key, const std::string* value = nullptr) {
    if (Storable(key) && (!value || Storable(*value))) return false;
    Debug::LogError(std::string("Data_LoaderController.") + op + "(\"" + key + "\"): keys and texts may not hold \"|\" or \"&\"; not stored");
    return true;
}

// A text of nothing but white space gives an empty result. The cast matters because isspace is
// undefined for negative char values.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Drops one leading "+"; false for a sign with no number after it ("+", "+-1").
bool DropPlus(std::string& t) {
    // from_chars takes no leading "+", so "+5" has to become "5" first. Empty text is refused here
    // as well.
    if (t.empty() || t[0] != '+') return !t.empty();
    t.erase(0, 1);
    return !t.empty() && t[0] != '-' && t[0] != '+';
}

// Decimal digits with an optional sign; surrounding white space is allowed.
bool ParseValue(const std::string& text, int32_t& out) {
    std::string t = Trim(text);
    if (!DropPlus(t)) return false;
    // Parsed wider than the target so that the range test can work: "2147483648" fits here but is
    // refused below. On any failure out keeps its old value.
    long long v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be used up: "12x" stops at the x and is refused.
    if (ec != std::errc() || end != t.data() + t.size()) return false;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// Written in the shortest form that reads back to the same float, whatever the locale.
// "nan" and "inf" read as floats too, but no set stores one: such an entry is
// damage, reported like any value that does not parse.
bool ParseValue(const std::string& text, float& out) {
    std::string t = Trim(text);
    if (!DropPlus(t)) return false;
    float v = 0;
    if (!platform::ParseFloat(t, v) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Texts are taken exactly as they are, outer spaces included, and cannot fail.
bool ParseValue(const std::string& text, std::string& out) {
    out = text;
    return true;
}

void AppendValue(std::string& out, const std::string& v) { out += v; }
void AppendValue(std::string& out, int32_t v) { out += std::to_string(v); }
void AppendValue(std::string& out, float v) { out += platform::ShortestText(v); }

}  // namespace

// Joins entries in table order: a=1 and b=2 give "a&1|b&2". An empty table gives an empty text,
// which DeserializeDictionary turns back into an empty table.
template <class V>
std::string Data_LoaderController::SerializeDictionary(const Table<V>& table) {
    std::string out;
    bool first = true;
    for (const auto& [key, value] : table.entries()) {
        if (!first) out += '|';
        first = false;
        out += key;
        out += '&';
        AppendValue(out, value);
    }
    return out;
}

// Reads piece by piece and carries on after a bad one. For integers, "a&1|b|a&3" yields only a=1,
// with two problems: "b" has no "&", and the second a is a duplicate. A trailing "|" leaves an
// empty last piece, which is reported too.
template <class V>
Data_LoaderController::Table<V> Data_LoaderController::DeserializeDictionary(const std::string& text,
                                                                               const char* member,
                                                                               std::vector<std::string>& problems) {
    Table<V> table;
    if (text.empty()) return table;
    auto problem = [&](const std::string& piece, const char* what) {
        problems.push_back(std::string("member ") + member + ", piece \"" + piece + "\": " + what);
    };
    size_t start = 0;
    for (;;) {
        const size_t bar = text.find('|', start);
        const std::string piece = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        const size_t amp = piece.find('&');
        if (amp == std::string::npos) {
            problem(piece, "no \"&\"");
        } else {
            const size_t amp2 = piece.find('&', amp + 1);
            const std::string key = piece.substr(0, amp);
            // For "k&1&2" the value text is "1"; the entry is still added, and the problem makes
            // LoadData set the full record aside.
            const std::string valueText = piece.substr(amp + 1, amp2 == std::string::npos ? std::string::npos : amp2 - amp - 1);
            V value{};
            // A second "&" is read past as the format says, but the record is
            // still reported so the text after it is not silently dropped.
            if (amp2 != std::string::npos) problem(piece, "more than one \"&\"");
            // An entry whose value does not parse is left out of the table, so its key later reads
            // as absent.
            if (!ParseValue(valueText, value)) problem(piece, "the value does not parse");
            else if (!table.Add(key, value)) problem(piece, "the key is already there (the first is kept)");
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return table;
}

// If the record cannot be parsed at all, the tables stay empty and the one problem says why.
Data_LoaderController::Decoded Data_LoaderController::Decode(const std::string& record) {
    Decoded d;
    platform::TextRecord::Members members;
    std::vector<std::string> nonText;
    std::string error;
    if (!platform::TextRecord::FromJson(record, members, nonText, error)) {
        d.problems.push_back("the record is " + error);
        return d;
    }
    // Finds a text member by name; otherwise it notes whether the member has another type or is
    // missing, and returns null.
    auto member = [&](const char* name) -> const std::string* {
        for (const auto& m : members)
            if (m.first == name) return &m.second;
        for (const auto& n : nonText)
            if (n == name) {
                d.problems.push_back(std::string("member ") + name + " is not a text");
                return nullptr;
            }
        d.problems.push_back(std::string("member ") + name + " is missing");
        return nullptr;
    };
    // The members are independent: a lost "i" leaves the integers empty while floats and texts are
    // still read.
    if (const std::string* i = member("i")) d.integers = DeserializeDictionary<int32_t>(*i, "i", d.problems);
    if (const std::string* f = member("f")) d.floats = DeserializeDictionary<float>(*f, "f", d.problems);
    if (const std::string* s = member("s")) d.strings = DeserializeDictionary<std::string>(*s, "s", d.problems);
    return d;
}

std::string Data_LoaderController::Record() {
    PrefsStoreData data;
    data.i = SerializeDictionary(integersDict);
    data.f = SerializeDictionary(floatsDict);
    data.s = SerializeDictionary(stringsDict);
    return platform::TextRecord::ToJson({{"s", data.s}, {"i", data.i}, {"f", data.f}});
}

void Data_LoaderController::Init() { LoadData(); }

// Clears memory only; the stored entry is untouched, and LoadData can bring the values back.
void Data_LoaderController::Reset() {
    stringsDict = {};
    integersDict = {};
    floatsDict = {};
}

void Data_LoaderController::LoadData() {
    // With no entry yet, the current tables are stored first, so the read below gets a well-formed
    // record instead of reporting damage.
    if (!Prefs::HasKey(kEntry)) SaveData();
    const std::string record = Prefs::GetString(kEntry);
    Decoded d = Decode(record);
    // The tables are replaced, not merged, so values held only in memory are dropped.
    integersDict = std::move(d.integers);
    floatsDict = std::move(d.floats);
    stringsDict = std::move(d.strings);
    if (d.problems.empty()) return;

    // Keep what was readable, keep the whole record aside so nothing is lost,
    // then store the readable part so the next launch starts clean.
    std::string summary = d.problems.front();
    if (d.problems.size() > 1) summary += " (and " + std::to_string(d.problems.size() - 1) + " more)";
    const std::string copy = Prefs::KeepAside(std::string(kEntry) + ".unreadable", record);
    // Without a copy, the stored entry is the only full record, so this path returns before the
    // SaveData that would overwrite it.
    if (copy.empty()) {
        Debug::LogWarning("the saved record could not be read completely: " + summary +
                          "; kept the readable entries; no copy could be written, the record was: " + record);
        return;
    }
    Debug::LogWarning("the saved record could not be read completely: " + summary +
                      "; kept the readable entries; the whole record is kept in " + copy);
    SaveData();
}

void Data_LoaderController::SaveData() { Prefs::SetString(kEntry, Record()); }

// Looks through all three tables, as the same key may sit in more than one; a hit does not tell
// which getter will find it.
bool Data_LoaderController::HasKey(const std::string& key) {
    return stringsDict.Find(key) || integersDict.Find(key) || floatsDict.Find(key);
}

void Data_LoaderController::SetInt(const std::string& key, int32_t value) {
    if (RefuseUnstorable("SetInt", key)) return;
    integersDict.Set(key, value);
    SaveData();
}

void Data_LoaderController::SetFloat(const std::string& key, float value) {
    if (RefuseUnstorable("SetFloat", key)) return;
    // Not a number or infinity would come back as damage at the next launch.
    if (!std::isfinite(value)) {
        Debug::LogError("Data_LoaderController.SetFloat(\"" + key + "\"): the value is not a finite number; not stored");
        return;
    }
    floatsDict.Set(key, value);
    SaveData();
}

void Data_LoaderController::SetString(const std::string& key, const std::string& value) {
    if (RefuseUnstorable("SetString", key, &value)) return;
    stringsDict.Set(key, value);
    SaveData();
}

// Shares the integer table, so SetInt and SetBool on one key overwrite each other.
void Data_LoaderController::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

// An absent key reads as 0, the same as a stored 0; HasKey tells them apart.
int32_t Data_LoaderController::GetInt(const std::string& key) {
    const int32_t* v = integersDict.Find(key);
    return v ? *v : 0;
}

float Data_LoaderController::GetFloat(const std::string& key) {
    const float* v = floatsDict.Find(key);
    return v ? *v : 0.f;
}

std::string Data_LoaderController::GetString(const std::string& key) {
    const std::string* v = stringsDict.Find(key);
    return v ? *v : std::string();
}

// Only exactly 1 counts as true: a stored 2 reads as false, and so does an absent key.
bool Data_LoaderController::GetBool(const std::string& key) { return GetInt(key) == 1; }

}  // namespace game
