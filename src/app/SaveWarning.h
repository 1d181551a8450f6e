#pragma once
// Tells the player that progress is not reaching the disk: a banner across
// the top of the screen (data/templates/ui/save_warning.json) that stays over
// every scene for a few seconds of real time and takes no taps. The window
// shows it once a session, when the first save fails.
namespace platform {
class GameObject;
}

namespace app {

class SaveWarning {
public:
    // Real seconds the banner stays.
    static constexpr float kSeconds = 8;
    // What it says; the technical reason goes to the log.
    static constexpr const char* kText =
        "Your progress cannot be saved: the save folder cannot be written.\n"
        "You can play on, but what you win now is lost when the game closes.";
    // Its key in the language files.
    static constexpr const char* kTextKey = "SaveWarningTxt";
    // Shows it in the current world; null (and a log line) when its template cannot be had.
    static platform::GameObject* Show();
};

}  // namespace app
