// The analytics events the game sends, and the sink that writes them: one JSON
// line per event appended to the save folder's events file, at once.
#include "platform/analytics/AnalyticsSink.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace platform;
using game::Analytics;
using testing_support::TestWorld;
using Event = AnalyticsSink::Event;

namespace {

std::vector<nlohmann::json> FileLines() {
    std::vector<nlohmann::json> lines;
    std::ifstream in(AnalyticsSink::FilePath());
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}

TEST(Analytics, EachOperationSendsItsOneEventAndTheFileGetsItAtOnce) {
    struct Case {
        std::function<void()> send;
        Event expected;
        nlohmann::json line;
    };
    const Case cases[] = {
        {[] { Analytics::AppOpen(); }, {"app_open", "", ""}, {{"event", "app_open"}}},
        {[] { Analytics::PlayGameSingle(); }, {"level_start", "level_name", "SingleGame"},
         {{"event", "level_start"}, {"parameters", {{"level_name", "SingleGame"}}}}},
        {[] { Analytics::PleyLevel("Skelet"); }, {"level_start", "level_name", "Skelet"},
         {{"event", "level_start"}, {"parameters", {{"level_name", "Skelet"}}}}},
        {[] { Analytics::PleyLevelNum("Level - 1"); }, {"level_start", "level_name", "Level - 1"},
         {{"event", "level_start"}, {"parameters", {{"level_name", "Level - 1"}}}}},
        {[] { Analytics::RateGame(true); }, {"Rate Game", "value", "True"},
         {{"event", "Rate Game"}, {"parameters", {{"value", "True"}}}}},
        {[] { Analytics::RateGame(false); }, {"Rate Game", "value", "False"},
         {{"event", "Rate Game"}, {"parameters", {{"value", "False"}}}}},
    };
    TestWorld w;
    EXPECT_EQ(std::filesystem::path(AnalyticsSink::FilePath()).parent_path(), std::filesystem::path(w.saveDir()));
    size_t n = 0;
    for (const Case& c : cases) {
        c.send();
        ++n;
        ASSERT_EQ(AnalyticsSink::Events().size(), n) << "exactly one event";
        EXPECT_EQ(AnalyticsSink::Events().back(), c.expected);
        const auto lines = FileLines();
        ASSERT_EQ(lines.size(), n) << "appended, never rewritten";
        EXPECT_EQ(lines.back(), c.line);
    }
}

TEST(Analytics, TextsWithQuotesAndNewlinesStayOneWellFormedLine) {
    TestWorld w;
    Analytics::PleyLevel("Boss \"Ogre\"\nstage\t2");
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["parameters"]["level_name"], "Boss \"Ogre\"\nstage\t2");
}

TEST(Analytics, AnUnwritableSaveFolderKeepsTheEventsInMemoryWithOneWarning) {
    TestWorld w;
    // A file where the events file should be a writable path.
    std::filesystem::create_directories(AnalyticsSink::FilePath());
    Analytics::AppOpen();
    Analytics::AppOpen();
    EXPECT_EQ(AnalyticsSink::Events().size(), 2u);
    EXPECT_EQ(w.CountLogged("analytics: cannot write"), 1);
}

TEST(Interstitial, ARewardListenerFiresOnceInRegistrationOrder) {
    TestWorld w;
    std::vector<int> calls;
    game::Interstitial::ShowRewardedVideo().OnRewardedVideoRewarded([&] { calls.push_back(1); }).OnRewardedVideoRewarded([&] {
        calls.push_back(2);
    });
    game::AdsManager::onRewardBasedVideoRewarded().Invoke();
    game::AdsManager::onRewardBasedVideoRewarded().Invoke();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(game::AdsManager::onRewardBasedVideoRewarded().Count(), 0u);
}

TEST(AdsManager, TheFirstCopyWinsAndWithoutAServiceNoVideoLoads) {
    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Ads1", "components": [{"type": "AdsManager"}]},
                                     {"name": "Ads2", "components": [{"type": "AdsManager"}]}]})"), "");
    w.Frames(1);
    EXPECT_EQ(w.Find("Ads2"), nullptr);
    ASSERT_TRUE(game::AdsManager::Instance);
    game::AdsManager& ads = *game::AdsManager::Instance;
    EXPECT_EQ(ads.gameObject().name, "Ads1");
    EXPECT_EQ(ads.requestCount(), 1) << "the first video is asked for on creation";
    EXPECT_FALSE(ads.isRewardLoaded());
    EXPECT_EQ(ads.requestCount(), 2);
    EXPECT_FALSE(ads.Stat_RewardIsLoaded());
    EXPECT_EQ(ads.requestCount(), 2);
}

}  // namespace
