// The chosen language, its file loaded into the table, the labels that show
// it, and what a missing, broken or slow file does.
#include "economy/Data_LoaderController.h"
#include "economy/LocalizationManager.h"
#include "economy/StartupManager.h"
#include "platform/data/DataDir.h"
#include "platform/scene/Application.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/DataFetch.h"
#include "platform/ui/Text.h"
#include "support/LocalHttpServer.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>

namespace fs = std::filesystem;
using game::Data_LoaderController;
using game::LocalizationManager;
using platform::Application;
using testing_support::TestWorld;

namespace {

// Texts are looked up by "key"; the member names "a" and "b" only tell the entries apart.
const std::string kEnglish = R"({"items": {
  "a": {"key": "PlayTxt", "value": "PLAY"},
  "b": {"key": "KillTxt", "value": "Kills"}}})";
const std::string kRussian = R"({"items": {
  "a": {"key": "PlayTxt", "value": "ИГРАТЬ"},
  "b": {"key": "KillTxt", "value": "Убийства"}}})";

// A manager with English and Russian, and two labels: one with a key the files
// have, one without.
const std::string kScene = R"({"objects": [
  {"name": "Loc", "components": [{"type": "LocalizationManager", "Language": [
    {"NameLang": "English", "DisplayNameLang": "English", "FileNameLang": "lang/en.json"},
    {"NameLang": "Russian", "DisplayNameLang": "Русский", "FileNameLang": "lang/ru.json", "font": "DejaVuSerif"}]}]},
  {"name": "Play", "components": [{"type": "Text", "text": "design text", "font": "DejaVuSans-Bold"},
                                  {"type": "LocalizedText", "key": "PlayTxt"}]},
  {"name": "Odd", "components": [{"type": "Text", "text": "design text"}, {"type": "LocalizedText", "key": "NoSuchKey"}]}
]})";

// A data folder and a save folder of the test's own, kept across launches.
class Install {
public:
    // Writes good files for both languages into a fresh folder, so a test changes only the file it
    // is about. The save folder starts empty, which makes the first Launch a first launch of the
    // game.
    Install() {
        std::random_device rd;
        root_ = fs::temp_directory_path() / ("archery-lang-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(root_ / "data" / "lang");
        fs::create_directories(root_ / "data" / "scenes");
        fs::create_directories(root_ / "save");
        Write("lang/en.json", kEnglish);
        Write("lang/ru.json", kRussian);
    }
    // The world goes first, while the folders it was given still exist. The error_code form of
    // remove_all reports a failure without throwing, which a destructor must not do.
    ~Install() {
        world.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Replaces the whole file. The stream is a temporary, so it is flushed and closed when the
    // statement ends and a following Launch reads the complete text.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root_ / "data" / name) << text; }
    void Remove(const std::string& name) { fs::remove(root_ / "data" / name); }

    // One launch of the game on this install with a system language; the
    // scene is built and its first frame run.
    TestWorld& Launch(const std::string& systemLanguage, const std::string& scene = kScene,
                      const std::string& dataUrl = "") {
        // Ends the previous launch before the next begins; only the files under root_ carry over.
        // A TestWorld reference returned by an earlier call is invalid from here on.
        world.reset();
        TestWorld::Options o;
        o.dataDir = (root_ / "data").string();
        o.saveDir = (root_ / "save").string();
        world.emplace(o);
        // The URL and the system language have to be in place before Build, because the manager
        // chooses its language and starts loading while the scene is being built.
        if (!dataUrl.empty()) platform::DataFetch::SetUrl(dataUrl);
        Application::SetSystemLanguage(systemLanguage);
        EXPECT_EQ(world->Build(scene), "");
        world->Frames(1);
        return *world;
    }
    // The path must name an object that has a Text, as neither lookup is checked here.
    std::string Label(const std::string& path) const { return world->Find(path)->GetComponent<platform::Text>()->text; }
    std::string Font(const std::string& path) const { return world->Find(path)->GetComponent<platform::Text>()->font; }

    // Public so that a test can fill it itself when Launch does not fit, for example to point the
    // data folder at a server before the scene is built.
    std::optional<TestWorld> world;

private:
    fs::path root_;
};

// Each case has its own Install, since a choice stored by one case would decide the next.
TEST(Localization, TheFirstLaunchChoosesFromTheSystemLanguageAndStoresTheChoice) {
    struct Case {
        std::string system;  // a locale or a language name, as --language takes it
        std::string chosen;
        std::string play;
    };
    // Ukrainian and Belarusian lead to Russian, and a bare code or a full language name works as
    // well as a locale. German, the "C" locale and no language at all lead to English.
    const Case cases[] = {
        {"uk_UA.UTF-8", "Russian", "ИГРАТЬ"}, {"be", "Russian", "ИГРАТЬ"},  {"Russian", "Russian", "ИГРАТЬ"},
        {"de_DE.UTF-8", "English", "PLAY"},   {"en_GB", "English", "PLAY"}, {"C", "English", "PLAY"},
        {"", "English", "PLAY"},
    };
    for (const Case& c : cases) {
        Install install;
        if (c.system.empty()) {
            // No --language: the environment decides; make it name nothing.
            for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(v);
        }
        install.Launch(c.system);
        EXPECT_EQ(Data_LoaderController::GetString("Languages"), c.chosen) << c.system;
        EXPECT_TRUE(LocalizationManager::instance->GetIsReady()) << "a local file loads inside the manager's creation";
        EXPECT_EQ(install.Label("Play"), c.play) << c.system;
        // Only the Russian entry in kScene names a font. English has none, so the label keeps the
        // DejaVuSans-Bold it was designed with.
        EXPECT_EQ(install.Font("Play"), c.chosen == "Russian" ? "DejaVuSerif" : "DejaVuSans-Bold")
            << "the language's font, or the label's own when it has none";
        EXPECT_EQ(install.Label("Odd"), ":)") << "a key the file lacks";
        // No label in the scene uses this key, so it is asked of the manager directly: the table
        // holds the whole file, not just what labels need.
        EXPECT_EQ(LocalizationManager::instance->GetLocalizedValue("KillTxt"), c.chosen == "Russian" ? "Убийства" : "Kills");
    }
}

TEST(Localization, ALaterLaunchKeepsTheStoredLanguageWhateverTheSystemSays) {
    Install install;
    install.Launch("uk_UA.UTF-8");
    EXPECT_EQ(Data_LoaderController::GetString("Languages"), "Russian");
    // Same install, so the save folder still holds "Russian", while German alone would have given
    // English.
    install.Launch("de_DE.UTF-8");
    EXPECT_EQ(Data_LoaderController::GetString("Languages"), "Russian");
    EXPECT_EQ(install.Label("Play"), "ИГРАТЬ");
}

TEST(Localization, ALabelShownInTheMiddleOfAFrameIsNeverDrawnInItsDesignText) {
    Install install;
    TestWorld& w = install.Launch("ru");
    // Adds the banner to the world that already has a loaded manager. It starts inactive, so the
    // frame below passes without its label being shown.
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Banner", "active": false, "components": [
        {"type": "Text", "text": "VICTORY!"}, {"type": "LocalizedText", "key": "PlayTxt"}]}]})"), "");
    w.Frames(1);
    // Opened by a routine after this frame's starts: the frame is drawn before its OnStart.
    w.Find("Banner")->SetActive(true);
    // Checked with no frame run since SetActive: both text and font must already be in place by
    // the time that call returns.
    EXPECT_EQ(install.Label("Banner"), "ИГРАТЬ");
    EXPECT_EQ(install.Font("Banner"), "DejaVuSerif");
}

TEST(Localization, TheManagerLivesAcrossLoadsAndASecondOneGivesWay) {
    Install install;
    TestWorld& w = install.Launch("en");
    // Kept as a plain pointer to compare identity later: the same object must remain, not an equal
    // replacement.
    LocalizationManager* first = LocalizationManager::instance;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Loc2", "components": [{"type": "LocalizationManager"}]}]})"), "");
    w.Frames(1);
    EXPECT_EQ(LocalizationManager::instance.Get(), first);
    EXPECT_EQ(w.Find("Loc2"), nullptr) << "the newcomer destroyed its own object";
    // Any scene load: the manager's object stays.
    install.Write("scenes/Empty.json", R"({"objects": [{"name": "Other"}]})");
    platform::SceneManager::LoadScene("Empty");
    w.Frames(1);
    // "Other" present and "Play" gone prove that the load really replaced the scene, so the
    // manager's survival below means something.
    ASSERT_NE(w.Find("Other"), nullptr);
    EXPECT_EQ(w.Find("Play"), nullptr);
    EXPECT_EQ(LocalizationManager::instance.Get(), first);
    // The table survives along with the object: the text is still found after the load.
    EXPECT_EQ(first->GetLocalizedValue("PlayTxt"), "PLAY");
}

TEST(Localization, ExtraMembersAtTheRootOrInsideEntriesLoadNormally) {
    Install install;
    // Adds unknown members at both levels, names beginning with "$", and a text that looks like a
    // date. The date must come back character for character, not reformatted.
    install.Write("lang/en.json", R"({"version": 3, "$type": "Welcome", "items": {
        "a": {"key": "PlayTxt", "value": "PLAY", "note": "menu", "$ref": "1"},
        "b": {"key": "When", "value": "2024-01-01T00:00:00Z"}}, "extra": [1, 2]})");
    install.Launch("en");
    ASSERT_TRUE(LocalizationManager::instance->GetIsReady());
    EXPECT_EQ(install.Label("Play"), "PLAY");
    EXPECT_EQ(LocalizationManager::instance->GetLocalizedValue("When"), "2024-01-01T00:00:00Z") << "texts stay texts";
}

TEST(Localization, AMissingOrBrokenFileLogsOneErrorAndTheEnglishTextsAreShown) {
    // The text to put in the Russian file, where nullopt means the file is deleted. The last one
    // is 100000 opening brackets that are never closed, which has to end as an ordinary load error
    // like the rest.
    const std::map<std::string, std::optional<std::string>> broken = {
        {"missing", std::nullopt},
        {"not JSON", "{\"items\": {"},
        {"no items", R"({"entries": {}})"},
        {"entry without a value", R"({"items": {"a": {"key": "PlayTxt"}}})"},
        {"a number for a text", R"({"items": {"a": {"key": "PlayTxt", "value": 3}}})"},
        {"deeply nested", std::string(100000, '[')},
    };
    for (const auto& [what, text] : broken) {
        Install install;
        if (text) install.Write("lang/ru.json", *text);
        else install.Remove("lang/ru.json");
        TestWorld& w = install.Launch("ru");
        // Exactly one error, for the Russian file: the English file that takes its place loads
        // without one.
        EXPECT_EQ(w.CountLogged("error: language file lang/ru.json"), 1) << what;
        EXPECT_EQ(install.Label("Play"), "PLAY") << what;
        EXPECT_TRUE(LocalizationManager::instance->GetIsReady()) << what;
        // The fallback changes only the texts shown. The saved choice stays Russian even though
        // English is on screen.
        EXPECT_EQ(Data_LoaderController::GetString("Languages"), "Russian") << what << ": the choice is kept";
    }
}

TEST(Localization, WhenEvenTheEnglishFileFailsEveryTextIsTheMissingMark) {
    Install install;
    install.Write("lang/ru.json", "garbage");
    install.Write("lang/en.json", "garbage");
    TestWorld& w = install.Launch("ru");
    // One error for the Russian file and one for the English file tried after it. With no table
    // loaded the manager does not report ready, and the label shows the same mark as for an
    // unknown key.
    EXPECT_EQ(w.CountLogged("error: language file"), 2);
    EXPECT_FALSE(LocalizationManager::instance->GetIsReady());
    EXPECT_EQ(install.Label("Play"), ":)");
}

TEST(Localization, AStoredLanguageThisBuildDoesNotListFallsBackToEnglish) {
    Install install;
    install.Launch("en");
    // Overwrites the "English" stored by the first launch. It needs that launch's world, which has
    // this install's save folder open.
    Data_LoaderController::SetString("Languages", "Klingon");
    TestWorld& w = install.Launch("en");
    EXPECT_TRUE(w.Logged("no language \"Klingon\""));
    EXPECT_EQ(install.Label("Play"), "PLAY");
    // Unlike a listed language whose file is broken, an unlisted name is replaced in the save.
    EXPECT_EQ(Data_LoaderController::GetString("Languages"), "English");
}

TEST(Localization, AKeyGivenTwiceKeepsItsFirstTextWithAWarning) {
    Install install;
    // The entries have different names but the same "key", so this is valid JSON and the clash
    // appears only when the table is filled.
    install.Write("lang/en.json", R"({"items": {"a": {"key": "PlayTxt", "value": "PLAY"},
                                                 "b": {"key": "PlayTxt", "value": "AGAIN"}}})");
    TestWorld& w = install.Launch("en");
    EXPECT_EQ(install.Label("Play"), "PLAY");
    EXPECT_TRUE(w.Logged("PlayTxt"));
    // A repeated key is a warning and not a load failure, so there is no fallback.
    EXPECT_TRUE(LocalizationManager::instance->GetIsReady());
}

TEST(Localization, AFolderAddressedByUrlIsFetchedFramesLaterWhileLabelsKeepTheirOwnWords) {
    testing_support::LocalHttpServer server;
    server.Serve("/data/lang/ru.json", kRussian);
    server.Serve("/data/lang/en.json", kEnglish);
    // Holds back each answer long enough for the checks made right after Build to run while the
    // request is still open.
    server.SetDelay(std::chrono::milliseconds(150));
    Install install;
    // Filled by hand instead of through Launch, because the data folder itself must be the
    // server's address before the scene is built.
    install.world.emplace();
    TestWorld& w = *install.world;
    platform::data::DataDir::SetPath(server.Url() + "/data");
    Application::SetSystemLanguage("ru");
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Loc", "components": [{"type": "LocalizationManager", "Language": [
        {"NameLang": "English", "FileNameLang": "lang/en.json"},
        {"NameLang": "Russian", "FileNameLang": "lang/ru.json"}]}]},
        {"name": "Play", "components": [{"type": "Text", "text": "design text"}, {"type": "LocalizedText", "key": "PlayTxt"}]}]})"),
              "");
    LocalizationManager& loc = *LocalizationManager::instance;
    // Over a URL the load outlasts Build, whereas a local file is ready as soon as the manager is
    // created.
    EXPECT_FALSE(loc.GetIsReady());
    EXPECT_EQ(loc.GetLocalizedValue("PlayTxt"), ":)") << "the table exists and is empty while the request runs";
    w.Frames(1);
    EXPECT_EQ(w.Find("Play")->GetComponent<platform::Text>()->text, "design text")
        << "a label started during the request keeps its own words, not the missing mark";
    // Frames let the manager take in the answer and the sleep gives the server time. The 150 ms
    // delay needs about 15 rounds; 300 rounds, at least 3 seconds, is the limit that keeps a
    // failure from hanging the test.
    for (int i = 0; i < 300 && !loc.GetIsReady(); ++i) {
        w.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(loc.GetIsReady());
    EXPECT_EQ(loc.GetLocalizedValue("PlayTxt"), "ИГРАТЬ");
    // One more frame, so that the waiting label can take its text now that the table is filled.
    w.Frames(1);
    EXPECT_EQ(w.Find("Play")->GetComponent<platform::Text>()->text, "ИГРАТЬ") << "and takes its text once the file is in";
    // Only the chosen language's file was requested, although the server offers both.
    EXPECT_EQ(server.requests(), 1);

    // Served nothing for the chosen language: the English file comes by URL in its place.
    install.world.reset();
    testing_support::LocalHttpServer half;
    // Only the English file is served, so the request for lang/ru.json is answered with 404.
    half.Serve("/lang/en.json", kEnglish);
    Install again;
    again.world.emplace();
    platform::data::DataDir::SetPath(half.Url());
    Application::SetSystemLanguage("ru");
    ASSERT_EQ(again.world->Build(R"({"objects": [{"name": "Loc", "components": [{"type": "LocalizationManager", "Language": [
        {"NameLang": "English", "FileNameLang": "lang/en.json"},
        {"NameLang": "Russian", "FileNameLang": "lang/ru.json"}]}]}]})"),
              "");
    for (int i = 0; i < 300 && !LocalizationManager::instance->GetIsReady(); ++i) {
        again.world->Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(LocalizationManager::instance->GetLocalizedValue("PlayTxt"), "PLAY");
    // A single 404, for the Russian file; the English request that follows succeeds.
    EXPECT_EQ(again.world->CountLogged("HTTP 404"), 1);
}

TEST(Localization, AServerThatCannotBeReachedLeavesTheLocalEnglishTexts) {
    Install install;
    // Nothing listens on port 1: both fetches fail at once.
    TestWorld& w = install.Launch("ru", kScene, "http://127.0.0.1:1");
    // The failures are handled over later frames, so readiness is polled for here too.
    for (int i = 0; i < 300 && !LocalizationManager::instance->GetIsReady(); ++i) {
        w.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(LocalizationManager::instance->GetIsReady());
    // Both fetches failed, so this text comes from the lang/en.json that Install wrote to its
    // local data folder.
    EXPECT_EQ(LocalizationManager::instance->GetLocalizedValue("PlayTxt"), "PLAY");
    EXPECT_EQ(w.CountLogged("the English texts are used instead"), 2) << "the fetched Russian, then the fetched English";
}

TEST(Localization, TheStartupWaitOpensTheMenuOnceTheTextsAreReady) {
    Install install;
    // The startup object needs only a manager that becomes ready. The English file is local, so
    // that happens during Build and the single frame in Launch is enough for the scene request.
    TestWorld& w = install.Launch("en", R"({"objects": [
        {"name": "Loc", "components": [{"type": "LocalizationManager", "Language": [
          {"NameLang": "English", "FileNameLang": "lang/en.json"}]}]},
        {"name": "Startup", "components": [{"type": "StartupManager"}]}]})");
    (void)w;
    // The game's own menu scene is in the game's data folder, not this one: the request is what counts.
    EXPECT_NE(w.world().failure().find("scene \"Menu\" not loaded"), std::string::npos)
        << "it asked for the game's menu, not \"MenuScreen\"";
}

TEST(SystemLanguage, TheLocaleComesFromTheFirstSetVariableInPosixOrder) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string language;
    };
    // From LANGUAGE, a list, the first entry counts: "uk:en" gives Ukrainian. It is asked before
    // LC_ALL, then come LC_MESSAGES and LANG. An empty variable is passed over as if unset, and
    // with none set the answer is "Unknown".
    const Case cases[] = {
        {{{"LANGUAGE", "uk:en"}, {"LC_ALL", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "Ukrainian"},
        {{{"LC_ALL", "ru_RU.UTF-8"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "en_US.UTF-8"}}, "Russian"},
        {{{"LC_MESSAGES", "be_BY"}, {"LANG", "en_US.UTF-8"}}, "Belarusian"},
        {{{"LANG", "de_DE.UTF-8"}}, "German"},
        {{{"LANGUAGE", ""}, {"LANG", "ru_RU"}}, "Russian"},
        {{}, "Unknown"},
    };
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::optional<std::string>> saved;
    // Copies the values, since the pointer from getenv may not outlive the changes below. nullopt
    // keeps "not set" apart from "set to empty", so each variable can be restored exactly.
    for (const char* n : names) saved[n] = std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt;
    TestWorld w;
    // An empty name means no override, so the environment is what gets read.
    Application::SetSystemLanguage("");
    for (const Case& c : cases) {
        // Clears all four for each case, or a variable set by the previous case could decide this
        // one.
        for (const char* n : names) unsetenv(n);
        for (const auto& [k, v] : c.env) setenv(k.c_str(), v.c_str(), 1);
        EXPECT_EQ(Application::systemLanguage(), c.language) << Application::LocaleFromEnvironment();
    }
    Application::SetSystemLanguage("ru");
    EXPECT_EQ(Application::systemLanguage(), "Russian") << "--language wins over the locale";
    for (const auto& [k, v] : saved) {
        if (v) setenv(k.c_str(), v->c_str(), 1);
        else unsetenv(k.c_str());
    }
}

}  // namespace

namespace {

// Returns a message with the path when the object or its Text is absent, so a wrong path shows up
// as a readable mismatch instead of a null dereference.
std::string TextAt(TestWorld& w, const std::string& path) {
    platform::GameObject* o = w.Find(path);
    return o && o->GetComponent<platform::Text>() ? o->GetComponent<platform::Text>()->text : "(no label at " + path + ")";
}

TEST(Localization, TheGamesScenesShowTheChosenLanguageFromTheStartUpSceneOn) {
    TestWorld w;
    // Set before the first scene is loaded, because the manager makes its choice when it is
    // created.
    Application::SetSystemLanguage("ru_RU.UTF-8");
    w.LoadScene("Init");
    w.Frames(1);
    EXPECT_EQ(TextAt(w, "Canvas/Loading"), "Загрузка...");
    // Lets the start-up scene run its course; by then the menu must have opened, as its play label
    // is looked up next.
    w.Seconds(3.2);
    EXPECT_EQ(TextAt(w, "Canvas/Play/Label"), "ИГРАТЬ");
    platform::SceneManager::LoadScene("Goblin");
    w.Frames(2);
    EXPECT_EQ(TextAt(w, "Level/Canvas/HelpText"), "Тяни вниз - целься, отпусти - стреляй");
    // A hidden panel takes its text when it is first shown.
    w.Find("Level/Canvas/PausePanel")->SetActive(true);
    // The heading sits two levels below the panel, so showing the parent must be enough for a
    // nested label to take its text.
    w.Frames(1);
    EXPECT_EQ(TextAt(w, "Level/Canvas/PausePanel/Card/Heading"), "ПАУЗА");
    EXPECT_EQ(TextAt(w, "Level/Canvas/StageLabel"), "Level - 1") << "the stage's own name is not translated";
}

}  // namespace
