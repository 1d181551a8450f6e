#pragma once
// The texts of the chosen language: picked once (at the first launch from the
// system language, afterwards from the stored "Languages"), loaded from that
// language's file into a key → text table, and looked up by key. Kept across
// every scene load; a later manager destroys its own object.
//
// A language file that is missing or broken is reported in one error line and
// the English file is loaded in its place; where even that fails every lookup
// gives ":)". The file comes from the data folder, read at once, or fetched by
// a GET request when that folder (or --data-url) is addressed by URL, done
// frames later.
#include "economy/Languages.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace game {

class LocalizationManager : public platform::Component {
public:
    static inline platform::Ref<LocalizationManager> instance;

private:
    std::optional<std::unordered_map<std::string, std::string>> localizedText;  // none until the first load starts
    bool isReady = false;           // a load has filled the table; never set back
    int loading_ = 0;               // loads still running
    std::string missingTextString;  // ":)"

public:
    // The supported languages (scene set-up).
    std::vector<Languages> Language;
    // The chosen language's font; empty for none.
    std::string font;

    // The language every failed load falls back to.
    static constexpr const char* kFallbackLanguage = "English";

    LocalizationManager();
    // Registers (or destroys this object when a manager exists), survives loads, AutoDetectLanguages.
    void OnCreate() override;
    // Chooses the language and starts its load.
    void AutoDetectLanguages();
    // Fills the table from the file `fileName` of the data folder.
    platform::Routine LoadLocalizedText(std::string fileName);
    // The text for `key`, or ":)" when the table has none (or is still loading).
    std::string GetLocalizedValue(const std::string& key) const;
    // The text for `key`, or `fallback` when the table has none: for texts that have their own source
    // (the catalogue's names), which a language file may translate.
    std::string GetLocalizedValueOr(const std::string& key, const std::string& fallback) const;
    bool GetIsReady() const { return isReady; }
    // A load is still reading or fetching a file (false once it has filled the table or every file failed).
    bool IsLoading() const { return loading_ > 0; }

private:
    void Apply(const Languages& entry);
    // The file's text: read at once, or fetched when the data folder is a URL. False with a message.
    struct Fetch;
    static bool Fill(const std::string& text, std::unordered_map<std::string, std::string>& table, std::string& error);
};

}  // namespace game
