#pragma once
// The game's analytics events: one operation per event, each sending exactly
// one event at once. Callers never talk to the analytics service directly.
#include <string>

namespace game {

class Analytics {
public:
    // The application opened (first step of the launch).
    static void AppOpen();
    // Level start named "SingleGame": the menu's play button, before the level's own event.
    static void PlayGameSingle();
    // Level start named after the level scene chosen by the next-level choice.
    static void PleyLevel(const std::string& SceneName);
    // Level start named after a stage as the player sees it ("Level - 1").
    static void PleyLevelNum(const std::string& nameLevel);
    // "Rate Game" with the value "True" (chose to rate) or "False" (closed the popup).
    static void RateGame(bool isRate);
};

}  // namespace game
