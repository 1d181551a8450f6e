/*
 * Holds the application-wide settings as file-level variables and carries out the requests that
 * leave the program: opening a link and reading the package id and locale. The frame rate, quit
 * flag and sleep timeout are merely stored here for the frame loop to read. A reset hook puts all
 * of this state back when Engine creates a world. Language lookups run from the override, or else
 * the environment, through LanguageOf.
 */
#include "platform/scene/Application.h"

#include "platform/core/Log.h"
#include "platform/data/DataDir.h"
#include "platform/scene/Engine.h"

#include <nlohmann/json.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <thread>

// POSIX leaves this declaration to the program; it is passed on so that xdg-open inherits the
// environment.
extern char** environ;

namespace platform {

namespace {
int gTargetFrameRate = -1;
bool gQuitting = false;
int gSleepTimeout = Application::kSystemSetting;
std::vector<std::string> gLinks;
// Empty means that the environment's locale decides.
std::string gLanguage;
// The variable exists only so that its initializer registers the hook before main. CreateWorld
// stores the new options before it runs the hooks, so the language read here is the new world's.
[[maybe_unused]] const bool registered = Engine::AddResetHook([] {
    gTargetFrameRate = -1;
    gQuitting = false;
    gSleepTimeout = Application::kSystemSetting;
    gLinks.clear();
    gLanguage = Engine::Options().language;
});

std::string Lower(std::string s) {
    // Taking each character as unsigned matters: tolower is undefined for negative values, which
    // bytes above 0x7f may become.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct KnownLanguage {
    const char* code;  // ISO 639-1
    const char* name;
};
// The languages a player's system is likely to name; anything else reads "Unknown".
constexpr KnownLanguage kLanguages[] = {
    {"en", "English"},    {"ru", "Russian"},    {"uk", "Ukrainian"}, {"be", "Belarusian"}, {"de", "German"},
    {"fr", "French"},     {"es", "Spanish"},    {"it", "Italian"},   {"pt", "Portuguese"}, {"pl", "Polish"},
    {"cs", "Czech"},      {"nl", "Dutch"},      {"sv", "Swedish"},   {"fi", "Finnish"},    {"da", "Danish"},
    {"no", "Norwegian"},  {"nb", "Norwegian"},  {"tr", "Turkish"},   {"el", "Greek"},      {"hu", "Hungarian"},
    {"ro", "Romanian"},   {"bg", "Bulgarian"},  {"sr", "Serbian"},   {"kk", "Kazakh"},     {"ja", "Japanese"},
    {"zh", "Chinese"},    {"ko", "Korean"},     {"ar", "Arabic"},    {"he", "Hebrew"},     {"hi", "Hindi"},
};

bool SafeLink(const std::string& url, std::string& why) {
    if (url.rfind("https://", 0) != 0 || url.size() <= 8) {
        why = "only https links are opened";
        return false;
    }
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) {
            why = "the link holds a space or a control character";
            return false;
        }
    return true;
}
}  // namespace

int Application::targetFrameRate() { return gTargetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { gTargetFrameRate = framesPerSecond; }
int Application::EffectiveFrameRate() { return gTargetFrameRate > 0 ? gTargetFrameRate : 60; }

void Application::Quit() { gQuitting = true; }
bool Application::isQuitting() { return gQuitting; }
#ifdef __EMSCRIPTEN__
bool Application::CanQuit() { return false; }
#else
bool Application::CanQuit() { return true; }
#endif

int Application::sleepTimeout() { return gSleepTimeout; }
void Application::SetSleepTimeout(int timeout) { gSleepTimeout = timeout; }

bool Application::OpenURL(const std::string& url) {
    std::string why;
    if (!SafeLink(url, why)) {
        Debug::LogError("link not opened (" + why + "): " + url);
        return false;
    }
    // Recorded ahead of the headless check, so headless runs can look the link up in openedLinks.
    gLinks.push_back(url);
    if (Engine::Options().headless) {
        Debug::Log("link (not opened in a headless run): " + url);
        return true;
    }
#ifdef __EMSCRIPTEN__
    // A new tab that cannot reach back into the game's page; the link was checked above.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, url.c_str());
    return true;
#else
    // The link is one argument of xdg-open: nothing in it can become a command.
    std::string program = "xdg-open", link = url;
    // argv wants writable char pointers, hence the local string copies; they stay alive until the
    // spawn call has returned.
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    // Returns an error number rather than setting errno. Zero says that the process was started,
    // not that a browser showed the link.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Debug::LogError("cannot start xdg-open for " + url);
        return false;
    }
    // Reaped off the main thread so the browser's start never holds a frame.
    std::thread([pid] {
        int status = 0;
        // Without this wait the finished child would stay behind as a zombie. The pid is captured
        // by value because the thread outlives this call.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}

const std::vector<std::string>& Application::openedLinks() { return gLinks; }

std::string Application::identifier() {
    static constexpr const char* kFile = "settings/store.json";
    std::string text, error;
    if (!data::DataDir::Read(kFile, text, error)) {
        Debug::LogError(std::string(kFile) + ": " + error);
        return "";
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the next check. There, contains must come before the lookup, since reading a missing
    // key of a const object is undefined.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("packageId") || !j["packageId"].is_string()) {
        Debug::LogError(std::string(kFile) + ": expected {\"packageId\": text}");
        return "";
    }
    const std::string id = j["packageId"].get<std::string>();
    // The identifier ends up in a link: only the characters a package name may hold.
    const bool plain = !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_';
    });
    // all_of is true for an empty string, so emptiness is tested separately. "com.example.game"
    // passes; "my-game" fails on the hyphen.
    if (!plain) {
        Debug::LogError(std::string(kFile) + ": field 'packageId': \"" + id + "\" is not a package identifier");
        return "";
    }
    return id;
}

// Tries a full English name first, then a code: "ru_RU.UTF-8" is lowered, cut at the underscore to
// "ru" and gives "Russian". The locale "C" matches nothing and gives "Unknown".
std::string Application::LanguageOf(const std::string& localeOrName) {
    const std::string s = Lower(localeOrName);
    for (const KnownLanguage& l : kLanguages)
        if (s == Lower(l.name)) return l.name;
    // "ru_RU.UTF-8", "de-AT", "uk@euro": the language code is the leading letters.
    size_t n = 0;
    while (n < s.size() && std::isalpha(static_cast<unsigned char>(s[n]))) ++n;
    // The whole run of letters must equal a code, so "rus" does not count as "ru".
    const std::string code = s.substr(0, n);
    for (const KnownLanguage& l : kLanguages)
        if (code == l.code) return l.name;
    return "Unknown";
}

std::string Application::LocaleFromEnvironment() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string v = value;
        // LANGUAGE lists preferences separated by colons; the first counts.
        if (std::string(name) == "LANGUAGE") v = v.substr(0, v.find(':'));
        // LANGUAGE=":de" has an empty first entry, so the search goes on to LC_ALL.
        if (!v.empty()) return v;
    }
    return "";
}

std::string Application::systemLanguage() {
    // An override that names no known language gives "Unknown"; it does not fall back to the
    // locale.
    return LanguageOf(gLanguage.empty() ? LocaleFromEnvironment() : gLanguage);
}

void Application::SetSystemLanguage(const std::string& localeOrName) { gLanguage = localeOrName; }

}  // namespace platform
