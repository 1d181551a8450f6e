#pragma once
// The application as the game sees it: the frame rate it asks for, its
// request to quit, the screen's sleep timeout, opening a link and the system
// language. Windowed play honours the frame rate and the sleep timeout;
// headless and scripted runs keep their fixed frame time and frame count.
#include <string>
#include <vector>

namespace platform {

class Application {
public:
    // Frames per second the window aims at; 0 or less asks for the default (60).
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // The frame rate the window limits itself to: targetFrameRate(), or 60 for the default.
    static int EffectiveFrameRate();

    // Asks the application to end after this frame (windowed play closes its window).
    static void Quit();
    static bool isQuitting();
    // Whether the application can end itself: not in a browser page, which only its user closes.
    static bool CanQuit();

    // The screen-sleep timeout: kNeverSleep keeps the display awake while the game runs;
    // kSystemSetting leaves it to the system. Windowed play follows it every frame.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);

    // Opens an https link in the system's browser: xdg-open is started with an
    // argument vector (never through a shell) and not waited for. Any other
    // scheme, or a link with spaces or control characters, is refused with an
    // error line and false. Headless runs and tests record the link instead.
    static bool OpenURL(const std::string& url);
    // Links opened (or, headless, recorded) since the world was created.
    static const std::vector<std::string>& openedLinks();

    // The application's package identifier ("com.example.game"), from
    // data/settings/store.json ("packageId"). Empty, with one error line, when
    // the file is missing or the identifier is not letters, digits, '.' and '_'.
    static std::string identifier();

    // The system language's English name: "English", "Russian", "Ukrainian",
    // "Belarusian", "German", ... or "Unknown". From --language when given,
    // else from the locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG: the first set).
    static std::string systemLanguage();
    // Replaces what --language gave, for this world (tests); empty goes back to the locale.
    static void SetSystemLanguage(const std::string& localeOrName);
    // The language named by a locale or language code ("ru_RU.UTF-8", "uk", "de-AT")
    // or by an English name ("Russian"); "Unknown" when it names none.
    static std::string LanguageOf(const std::string& localeOrName);
    // The locale the environment asks for: the first non-empty of LANGUAGE (its first
    // entry), LC_ALL, LC_MESSAGES and LANG; empty when none is set.
    static std::string LocaleFromEnvironment();
};

}  // namespace platform
