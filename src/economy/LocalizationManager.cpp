/*
 * Picks a language, loads its texts and answers lookups by key. OnCreate registers the one manager
 * and calls AutoDetectLanguages, which matches a name against the language list; Apply then starts
 * LoadLocalizedText, stores the name and takes over the font. The load runs as a routine that
 * tries files in turn and hands each text to Fill, and the finished table replaces the old one in
 * a single move. Until then lookups find an empty table and return their fallback text.
 */
#include "economy/LocalizationManager.h"

#include "economy/Data_LoaderController.h"
#include "economy/JsonHelpers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/DataDir.h"
#include "platform/data/Registry.h"
#include "platform/scene/Application.h"
#include "platform/scene/Engine.h"
#include "platform/store/DataFetch.h"
#include "platform/store/HttpGet.h"

#include <memory>

namespace game {

using platform::data::DataDir;

ARCHERY_RECORD(Languages) {
    record.Field("NameLang", &Languages::NameLang)
        .Field("DisplayNameLang", &Languages::DisplayNameLang)
        .Field("FileNameLang", &Languages::FileNameLang)
        .Field("font", &Languages::font);
}

ARCHERY_KIND(LocalizationManager) {
    kind.Field("Language", &LocalizationManager::Language).Field("font", &LocalizationManager::font);
}

namespace {
// The bool exists only to register the hook during static initialisation; `instance` is static and
// would otherwise outlast an engine reset.
[[maybe_unused]] const bool kResetInstance =
    platform::Engine::AddResetHook([] { LocalizationManager::instance = nullptr; });

// The language applied for a system language at the first launch.
std::string NameForSystemLanguage(const std::string& system) {
    if (system == "Russian" || system == "Belarusian" || system == "Ukrainian") return "Russian";
    return "English";
}
}  // namespace

LocalizationManager::LocalizationManager() : missingTextString(":)") {}

void LocalizationManager::OnCreate() {
    if (instance && instance.Get() != this) {
        // Returning after this keeps a second manager from starting a load or storing a language
        // name.
        platform::Destroy(&gameObject());
        return;
    }
    instance = this;
    platform::DontDestroyOnLoad(gameObject());
    AutoDetectLanguages();
}

void LocalizationManager::AutoDetectLanguages() {
    const std::string name = Data_LoaderController::HasKey("Languages")
                                 ? Data_LoaderController::GetString("Languages")
                                 : NameForSystemLanguage(platform::Application::systemLanguage());
    bool applied = false;
    for (const Languages& entry : Language)
        if (entry.NameLang == name) {
            Apply(entry);
            applied = true;
        }
    if (applied) return;
    // A stored name this build does not list: the English entry rather than no texts at all.
    platform::Debug::LogError("no language \"" + name + "\" in the language list; using " + kFallbackLanguage);
    // If the list has no English entry either, no load starts and GetLocalizedValue keeps giving
    // ":)".
    for (const Languages& entry : Language)
        if (entry.NameLang == kFallbackLanguage) Apply(entry);
}

void LocalizationManager::Apply(const Languages& entry) {
    StartRoutine(LoadLocalizedText(entry.FileNameLang));
    // This also replaces a stored name that is not in the list, so the next launch finds the
    // fallback directly.
    Data_LoaderController::SetString("Languages", entry.NameLang);
    font = entry.font;
}

bool LocalizationManager::Fill(const std::string& text, std::unordered_map<std::string, std::string>& table,
                               std::string& error) {
    JsonHelpers::Welcome welcome;
    if (!JsonHelpers::Welcome::FromJson(text, welcome, error)) return false;
    std::string twice;
    for (const auto& [name, item] : welcome.Items)
        if (!table.emplace(item.Key, item.Value).second) twice += (twice.empty() ? "" : ", ") + item.Key;
    // A key given twice keeps its first text; the rest of the file still counts.
    if (!twice.empty()) platform::Debug::LogWarning("language file: keys given more than once (first kept): " + twice);
    return true;
}

// `fileName` is taken by value because the routine can be suspended while a fetch runs, and a
// reference could outlive the caller's string.
platform::Routine LocalizationManager::LoadLocalizedText(std::string fileName) {
    localizedText.emplace();
    // A count rather than a flag, since loads can overlap. Each way out of the routine must take
    // its own one off, or IsLoading would stay true and labels waiting on it would never take
    // their text.
    ++loading_;
    // Where each attempt reads from: the chosen file, then the English one; when they are fetched by URL and
    // the server cannot be reached, the English file of the local data folder last, so a game offline still
    // has its words.
    struct Attempt {
        std::string base, file;
    };
    const std::string base = platform::DataFetch::Base();
    std::string fallback;
    for (const Languages& entry : Language)
        if (entry.NameLang == kFallbackLanguage) {
            fallback = entry.FileNameLang;
            break;
        }
    // With "lang/Russian.json" chosen and "lang/English.json" as the fallback, a local folder
    // gives two attempts, and a URL base with a local data folder gives three. With English chosen
    // these become one and two.
    std::vector<Attempt> files{{base, fileName}};
    if (!fallback.empty() && fallback != fileName) files.push_back({base, fallback});
    if (!fallback.empty() && DataDir::IsUrl(base) && !DataDir::IsUrl(DataDir::Path()))
        files.push_back({DataDir::Path(), fallback});
    for (size_t i = 0; i < files.size(); ++i) {
        std::string path, text, error;
        bool ok = DataDir::Resolve(files[i].base, files[i].file, path, error);
        if (ok && DataDir::IsUrl(path)) {
            std::shared_ptr<platform::HttpGet> get = platform::HttpGet::Start(path);
            while (!get->Poll()) co_await platform::NextFrame();
            ok = get->ok();
            text = get->body();
            error = get->error();
        } else if (ok) {
            ok = DataDir::ReadFile(path, text, error);
        }
        // Each attempt fills a fresh table that is moved in only on success, so a lookup never
        // sees half a file.
        std::unordered_map<std::string, std::string> table;
        if (ok) ok = Fill(text, table, error);
        if (ok) {
            localizedText = std::move(table);
            isReady = true;
            --loading_;
            co_return;
        }
        const bool last = i + 1 == files.size();
        platform::Debug::LogError("language file " + files[i].file + ": " + error +
                                  (last ? "; every text shows \"" + missingTextString + "\""
                                        : std::string("; the ") + kFallbackLanguage + " texts are used instead"));
    }
    // Reached when every attempt has failed: this load then leaves the table and isReady alone.
    --loading_;
}

std::string LocalizationManager::GetLocalizedValueOr(const std::string& key, const std::string& fallback) const {
    if (localizedText) {
        auto it = localizedText->find(key);
        // A key whose text is empty counts as found and does not give the fallback.
        if (it != localizedText->end()) return it->second;
    }
    return fallback;
}


std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
    return GetLocalizedValueOr(key, missingTextString);
}

}  // namespace game
