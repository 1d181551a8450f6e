#pragma once
// The advertising settings file (data/settings/ads.json): the application and
// rewarded ad-unit identifiers the game passes to the SDK, and how the local
// stand-in for the SDK behaves (how long a load takes, whether loads fail, how
// long a video runs and what reward it reports).
#include <string>

namespace platform {

struct AdSettings {
    static constexpr const char* kFile = "settings/ads.json";

    std::string applicationId;        // passed when the SDK is initialised
    std::string rewardedUnitAndroid;  // the rewarded-video ad unit
    std::string rewardedUnitIOS;      // the same on iOS; not used on this platform
    float loadDelay = 1.5f;           // real seconds from a load request to its answer
    bool failLoads = false;           // every load fails (with failMessage)
    std::string failMessage = "No fill";
    float videoLength = 5;            // real seconds a video must run to earn its reward
    std::string rewardType = "coins";
    double rewardAmount = 1;

    // Reads settings JSON; false with a message naming the file and each bad field. A bad field keeps its
    // default while the file's good fields are taken; a file that is not a JSON record leaves `out` alone.
    static bool Parse(const std::string& text, AdSettings& out, std::string& error);
    // Reads the data folder's file; a missing file gives the defaults.
    static bool Load(AdSettings& out, std::string& error);
};

}  // namespace platform
