// The first launch from outside: the locale (or --language) picks the texts,
// the choice is stored, and a later launch keeps it.
#include "support/ArcheryBinary.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

namespace fs = std::filesystem;
using testing_support::RunArchery;
namespace dump = testing_support::dump;

namespace {

// The locale of the launched game: only LANG set.
class Locale {
public:
    // Reads each variable before unsetting it, so the caller's own values can be put back. All
    // four are cleared because a leftover LANGUAGE or LC_ALL would win over the LANG set here.
    explicit Locale(const std::string& lang) {
        for (const char* n : kNames) {
            if (const char* v = std::getenv(n)) saved_.emplace_back(n, v);
            unsetenv(n);
        }
        setenv("LANG", lang.c_str(), 1);
    }
    // Unsets all four first: a LANG that was absent before the constructor ran is not in saved_
    // and would otherwise stay behind. Nested objects unwind in reverse order, so an inner one
    // gives back the outer one's LANG.
    ~Locale() {
        for (const char* n : kNames) unsetenv(n);
        for (const auto& [n, v] : saved_) setenv(n.c_str(), v.c_str(), 1);
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

struct Launch {
    std::string play;       // the menu's play label
    std::string languages;  // the stored "Languages"
};

// Runs the game once to the end of the script and collects both results from files: the label from
// the state dump, the stored choice from the save folder. Whatever cannot be found stays an empty
// string, which no case expects. Calling it again with the same dir is a later launch on the same
// save.
Launch LaunchGame(const fs::path& dir, const std::string& extra) {
    const std::string script = std::string(ARCHERY_TESTS_DIR) + "/scenarios/language-start.json";
    std::string out;
    const int code = RunArchery("--headless --script " + script + " --save-dir " + (dir / "save").string() +
                                    " --dump-state " + (dir / "state.json").string() + " " + extra,
                                out);
    EXPECT_EQ(code, 0) << out;
    std::ifstream in(dir / "state.json");
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    Launch l;
    if (const nlohmann::json* label = dump::Object(state, "Canvas/Play/Label"))
        if (const nlohmann::json* text = dump::Component(*label, "Text")) l.play = (*text)["text"];
    // The saved record: {"SaveData": "{\"s\":\"Languages&Russian\",...}"}.
    std::ifstream prefs(dir / "save" / "prefs.json");
    const nlohmann::json store = nlohmann::json::parse(prefs, nullptr, false);
    if (store.is_object() && store.contains("SaveData")) {
        // The record is JSON text held inside a JSON string, hence a second parse.
        const nlohmann::json record = nlohmann::json::parse(store["SaveData"].get<std::string>(), nullptr, false);
        const std::string s = record.value("s", "");
        // "Languages&" is 10 characters long. In "Languages&English|On&1" the bar is at 17, so 17
        // - 0 - 10 = 7 characters are taken. With no bar after it, find gives npos, the count
        // becomes huge and substr stops at the end of the text.
        if (const size_t at = s.find("Languages&"); at != std::string::npos) l.languages = s.substr(at + 10, s.find('|', at) - at - 10);
    }
    return l;
}

TEST(LanguageScenario, AFreshSaveTakesTheLocaleOrTheLanguageOptionAndALaterLaunchKeepsIt) {
    struct Case {
        std::string lang, option;
        std::string play, languages;
    };
    // Ukrainian also gets the Russian texts and German gets the English ones. The last case has a
    // locale that would give English, so its Russian can come only from the option.
    const Case cases[] = {
        {"ru_RU.UTF-8", "", "ИГРАТЬ", "Russian"},
        {"uk_UA.UTF-8", "", "ИГРАТЬ", "Russian"},
        {"de_DE.UTF-8", "", "PLAY", "English"},
        {"de_DE.UTF-8", "--language ru", "ИГРАТЬ", "Russian"},
    };
    std::random_device rd;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang + " " + c.option);
        // A folder for each case, so that the first launch finds no stored choice.
        const fs::path dir = fs::temp_directory_path() / ("archery-lang-run-" + std::to_string(rd()));
        fs::create_directories(dir);
        Locale locale(c.lang);
        const Launch first = LaunchGame(dir, c.option);
        EXPECT_EQ(first.play, c.play);
        EXPECT_EQ(first.languages, c.languages);
        // The system changes its mind; the stored choice stands.
        Locale other(c.languages == "Russian" ? "en_US.UTF-8" : "ru_RU.UTF-8");
        // Runs without the option and under a locale that would choose the other language, so only
        // the stored choice can explain the same result.
        const Launch later = LaunchGame(dir, "");
        EXPECT_EQ(later.play, c.play);
        EXPECT_EQ(later.languages, c.languages);
        fs::remove_all(dir);
    }
}

TEST(LanguageScenario, WithADataUrlTheLanguageFileComesByGetAndABrokenOneFallsBackToEnglish) {
    testing_support::LocalHttpServer server;
    server.Serve("/lang/Russian.json", R"({"items": {"p": {"key": "PlayTxt", "value": "ИГРАТЬ ПО СЕТИ"}}})");
    server.Serve("/lang/English.json", R"({"items": {"p": {"key": "PlayTxt", "value": "PLAY ONLINE"}}})");
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("archery-lang-url-" + std::to_string(rd()));
    fs::create_directories(dir);
    Locale locale("de_DE.UTF-8");
    EXPECT_EQ(LaunchGame(dir, "--language ru --data-url " + server.Url()).play, "ИГРАТЬ ПО СЕТИ");
    // One request: the English file is not fetched while the Russian one loads.
    EXPECT_EQ(server.requests(), 1);

    server.Serve("/lang/Russian.json", "not JSON");
    EXPECT_EQ(LaunchGame(dir, "--data-url " + server.Url()).play, "PLAY ONLINE") << "the stored Russian fails: English";
    fs::remove_all(dir);

    // A URL is not a data folder: the option says where it belongs.
    std::string out;
    // The save folder was removed above, so nothing stored plays a part. The launch must end with
    // exit code 1, and its output must name the right option.
    EXPECT_EQ(RunArchery("--headless --frames 1 --data-dir " + server.Url() + " --save-dir " + dir.string(), out), 1);
    EXPECT_NE(out.find("--data-url"), std::string::npos) << out;
    fs::remove_all(dir);
}

}  // namespace
