// The menu's coins-for-video button from outside: a video watched to its end
// pays 1000 coins into the saved wallet, one closed early pays nothing.
#include "support/ArcheryBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using testing_support::RunArchery;

namespace {

// Plays a scripted session in one process, then inspects what it leaves behind: its log, the
// wallet and the events file. Count tallies matches in the log, moving on one character after each
// hit, so overlapping matches count too. The later checks depend on the save folder filled by the
// first run.
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(VideoScenario, AWatchedVideoPaysAThousandCoinsAndOneClosedEarlyNothing) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("archery-video-" + std::to_string(rd()));
    fs::create_directories(dir);
    const std::string script = std::string(ARCHERY_TESTS_DIR) + "/scenarios/video-coins.json";
    std::string out;
    ASSERT_EQ(RunArchery("--headless --script " + script + " --save-dir " + (dir / "save").string(), out), 0) << out;
    EXPECT_EQ(Count(out, "HandleRewardBasedVideoOpened event received"), 2) << out;
    // The 1 is the amount in the reward event; the coins really paid are checked in the wallet
    // below.
    EXPECT_EQ(Count(out, "HandleRewardBasedVideoRewarded event received for 1 coins"), 1) << out;
    EXPECT_EQ(Count(out, "HandleRewardBasedVideoClosed event received"), 2) << out;
    // One load at the start plus one for each of the two closes gives 3.
    EXPECT_EQ(Count(out, "HandleRewardBasedVideoLoaded event received"), 3) << "a new load after each close";

    std::string shown;
    ASSERT_EQ(RunArchery("save show --save-dir " + (dir / "save").string(), shown), 0) << shown;
    // A second process reads the wallet, so the coins must have reached the disk. The newline
    // keeps 10000 from matching.
    EXPECT_NE(shown.find("Coin = 1000\n"), std::string::npos) << shown;

    std::ifstream events(dir / "save" / "analytics.jsonl");
    std::string first;
    std::getline(events, first);
    EXPECT_EQ(first, R"({"event":"app_open"})");
    fs::remove_all(dir);
}

}  // namespace
