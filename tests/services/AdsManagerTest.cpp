// The rewarded-video service over the SDK stand-in: loading, showing, the
// seven notifications and their log lines, and the one-shot reward listeners.
#include "platform/ads/AdSettings.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/core/World.h"
#include "platform/scene/Application.h"
#include "services/AdsManager.h"
#include "services/Interstitial.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::AdsManager;
using game::Interstitial;
using platform::RewardBasedVideoAd;
using testing_support::TestWorld;

namespace {

// Drives the rewarded-video service from the outside: the tests script the SDK object, let
// simulated time pass, and read the effects in log lines, request counts and the reward event's
// listeners. The fixture builds a world with one AdsManager and keeps a pointer to it. Most tests
// run one frame so the first load is requested, wait out the load delay, show a video through
// Interstitial, then advance time again, because notifications arrive on a later frame and not
// inside the call. Settings changes must come before the load or show they are meant to affect. A
// separate test covers parsing of the settings text.
class Ads : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use `ads`
        // without checking it.
        ASSERT_EQ(w.Build(R"({"objects": [{"name": "Ads", "components": [{"type": "AdsManager"}]}]})"), "");
        ASSERT_TRUE(AdsManager::Instance);
        ads = AdsManager::Instance;
    }
    RewardBasedVideoAd& sdk() { return RewardBasedVideoAd::Instance(); }
    // Runs until the running load has been answered.
    void LoadWait() { w.Seconds(sdk().settings().loadDelay + 0.05); }
    // Shows the loaded video and closes it after `seconds` (the whole video: its length and a little).
    void Watch(double seconds) {
        Interstitial::ShowRewardedVideo();
        // A fatal assertion here leaves only this helper; the calling test goes on and fails at
        // its own checks.
        ASSERT_TRUE(sdk().isShowing());
        w.Seconds(seconds);
        sdk().CloseVideo();
        // The close notification is delivered on the next frame, and the request for the next
        // video comes with it.
        w.Frames(1);
    }
    // With the default length of 5 s this gives 5.05 s, just past the point where the reward is
    // earned.
    double Whole() { return sdk().settings().videoLength + 0.05; }

    TestWorld w;
    AdsManager* ads = nullptr;
};

TEST_F(Ads, TheFirstLoadIsAskedForWhenFirstActiveAndAnsweredOnTheMainThreadLater) {
    EXPECT_EQ(platform::Application::sleepTimeout(), platform::Application::kNeverSleep) << "set on creation";
    EXPECT_EQ(sdk().loadCalls(), 0) << "nothing asked for before the first activation";
    w.Frames(1);
    EXPECT_EQ(sdk().loadCalls(), 1);
    EXPECT_EQ(ads->reward_ID, "archery-arena/rewarded-android") << "the ad unit comes from the settings";
    // The Stat_ query is used here because isRewardLoaded() requests another load when no video is
    // ready, which the next test counts.
    EXPECT_FALSE(ads->Stat_RewardIsLoaded());
    EXPECT_FALSE(w.Logged("HandleRewardBasedVideoLoaded"));
    LoadWait();
    EXPECT_TRUE(ads->Stat_RewardIsLoaded());
    EXPECT_EQ(w.CountLogged("HandleRewardBasedVideoLoaded event received"), 1);

    // A second copy gives way and never subscribes.
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Ads2", "components": [{"type": "AdsManager"}]}]})"), "");
    // The frames let the duplicate be removed; the single OnAdLoaded subscriber checked below is
    // then the first manager's.
    w.Frames(2);
    EXPECT_EQ(w.Find("Ads2"), nullptr);
    EXPECT_EQ(AdsManager::Instance.Get(), ads);
    EXPECT_EQ(sdk().OnAdLoaded.count(), 1u);
}

TEST_F(Ads, APressDuringTheFirstLoadAsksOnceMoreAndShowsNothing) {
    w.Frames(1);
    EXPECT_FALSE(ads->isRewardLoaded());
    EXPECT_EQ(sdk().loadCalls(), 2) << "the readiness query asked again";
    int paid = 0;
    // The listener is registered even though no video can show yet, so it remains on the event
    // after the load finishes.
    Interstitial::ShowRewardedVideo().OnRewardedVideoRewarded([&] { ++paid; });
    EXPECT_FALSE(sdk().isShowing());
    LoadWait();
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(AdsManager::onRewardBasedVideoRewarded().Count(), 1u) << "the listener stays for a later reward";
}

TEST_F(Ads, AWatchedVideoGoesThroughItsNotificationsWithTheirLogLinesAndRaisesTheRewardOnce) {
    w.Frames(1);
    LoadWait();
    int raised = 0;
    // Add registers a permanent listener, while the facade's OnRewardedVideoRewarded registers one
    // that goes after a single raise. Of the three registered here, one is left at the end.
    AdsManager::onRewardBasedVideoRewarded().Add([&] { ++raised; });
    std::vector<std::string> order;
    Interstitial::ShowRewardedVideo().OnRewardedVideoRewarded([&] { order.push_back("a"); }).OnRewardedVideoRewarded([&] {
        order.push_back("b");
    });
    EXPECT_FALSE(w.Logged("HandleRewardBasedVideoOpened")) << "nothing is raised inside the call";
    w.Frames(1);
    EXPECT_TRUE(w.Logged("HandleRewardBasedVideoOpened event received"));
    EXPECT_TRUE(w.Logged("HandleRewardBasedVideoStarted event received"));
    w.Seconds(Whole());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(w.Logged("HandleRewardBasedVideoRewarded event received for 1 coins"));
    w.Seconds(3);
    EXPECT_EQ(raised, 1) << "one raise per earned reward, however long the video stays open";
    sdk().CloseVideo();
    w.Frames(1);
    EXPECT_TRUE(w.Logged("HandleRewardBasedVideoClosed event received"));
    EXPECT_EQ(order.size(), 2u);
    EXPECT_EQ(AdsManager::onRewardBasedVideoRewarded().Count(), 1u) << "only the permanent listener is left";

    // The video has been closed by now, so this call must produce no notification; the same call
    // is repeated below while a second video is showing.
    sdk().LeaveApplication();
    w.Frames(1);
    EXPECT_FALSE(w.Logged("HandleRewardBasedVideoLeftApplication")) << "only while a video shows";
    LoadWait();
    Interstitial::ShowRewardedVideo();
    sdk().LeaveApplication();
    w.Frames(1);
    EXPECT_TRUE(w.Logged("HandleRewardBasedVideoLeftApplication event received"));
}

TEST_F(Ads, AFractionalRewardIsLoggedInItsShortestForm) {
    // 12.75 is exact in binary, so the expected text depends on formatting alone and not on
    // rounding.
    sdk().settings().rewardAmount = 12.75;
    sdk().settings().rewardType = "gems";
    w.Frames(1);
    LoadWait();
    Watch(Whole());
    EXPECT_TRUE(w.Logged("HandleRewardBasedVideoRewarded event received for 12.75 gems"));
}

TEST_F(Ads, TwoOffersTheFirstClosedEarlyBothListenersRunAtTheSecondReward) {
    w.Frames(1);
    LoadWait();
    std::vector<int> calls;
    Interstitial::ShowRewardedVideo().OnRewardedVideoRewarded([&] { calls.push_back(1); });
    // One second of a five-second video is too short to earn the reward, so the first listener
    // stays registered and is joined by the second.
    w.Seconds(1);
    sdk().CloseVideo();
    w.Frames(1);
    EXPECT_TRUE(calls.empty()) << "closed early: no reward";
    EXPECT_FALSE(w.Logged("HandleRewardBasedVideoRewarded"));
    LoadWait();
    ASSERT_TRUE(ads->isRewardLoaded());
    Interstitial::ShowRewardedVideo().OnRewardedVideoRewarded([&] { calls.push_back(2); });
    w.Seconds(Whole());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(AdsManager::onRewardBasedVideoRewarded().Count(), 0u);
}

TEST_F(Ads, EveryCloseAsksForTheNextVideoWhetherOrNotTheRewardWasEarned) {
    w.Frames(1);
    // The first pass waits for the load requested at activation, the second for the one requested
    // by the previous close. The count is taken after that wait, so the single extra request can
    // only come from Watch.
    for (double watched : {1.0, Whole()}) {
        LoadWait();
        const int before = sdk().loadRequests();
        Watch(watched);
        EXPECT_EQ(sdk().loadRequests(), before + 1) << watched;
    }
    LoadWait();
    EXPECT_TRUE(ads->Stat_RewardIsLoaded());
}

TEST_F(Ads, AFailedLoadIsLoggedWithTheMessageAndALaterQueryAsksAgain) {
    // Set before the first frame, since that frame requests the load that has to fail.
    sdk().settings().failLoads = true;
    sdk().settings().failMessage = "No fill";
    w.Frames(1);
    LoadWait();
    EXPECT_TRUE(w.Logged("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
    const int before = sdk().loadRequests();
    // Cleared before the query, because the query itself starts the new load. It still returns
    // false, as the answer comes only after the delay.
    sdk().settings().failLoads = false;
    EXPECT_FALSE(ads->isRewardLoaded());
    EXPECT_EQ(sdk().loadRequests(), before + 1) << "no retry by itself, only when asked";
    LoadWait();
    EXPECT_TRUE(ads->isRewardLoaded());
}

TEST_F(Ads, AListenerWhoseScreenHasGoneIsNeverCalled) {
    w.Frames(1);
    LoadWait();
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Screen"}]})"), "");
    platform::GameObject* screen = w.Find("Screen");
    bool called = false, kept = false;
    // The first listener is tied to the screen object and the second has no owner, so destroying
    // the screen must silence only the first.
    Interstitial::ShowRewardedVideo()
        .OnRewardedVideoRewarded([&] { called = true; }, platform::Ref<platform::Object>(screen))
        .OnRewardedVideoRewarded([&] { kept = true; });
    platform::Destroy(screen);
    w.Seconds(Whole());
    EXPECT_FALSE(called);
    EXPECT_TRUE(kept);
    EXPECT_EQ(AdsManager::onRewardBasedVideoRewarded().Count(), 0u) << "the gone screen's registration went too";
}

TEST_F(Ads, TheFacadeNotesALoadedVideoAsReadyAndItsStartAsNotReady) {
    EXPECT_FALSE(Interstitial::isRewardedVideoReady());
    bool ready = false, started = false;
    Interstitial::instance().OnRewardedVideoReady([&] { ready = true; }).OnRewardedVideoStart([&] { started = true; });
    // Comparing addresses proves both accessors return the same event object, so a listener added
    // through one is reached by a raise on the other.
    EXPECT_EQ(&Interstitial::onRewardedVideoRewarded(), &AdsManager::onRewardBasedVideoRewarded())
        << "the facade's events are the manager's";
    w.Frames(1);
    LoadWait();
    EXPECT_TRUE(Interstitial::isRewardedVideoReady()) << "seen loaded on access";
    // Only the rewarded event is raised by the manager: ready and start listeners wait for a raise.
    EXPECT_FALSE(ready);
    // Raised by hand to show that the facade's listeners are attached to the manager's events.
    AdsManager::onRewardBasedVideoLoaded().Invoke();
    EXPECT_TRUE(ready);
    AdsManager::onRewardBasedVideoStarted().Invoke();
    EXPECT_TRUE(started);
    Interstitial::setIsRewardedVideoReady(false);
    EXPECT_TRUE(Interstitial::isRewardedVideoReady()) << "a loaded video reads ready again on the next access";
}

}  // namespace

namespace {

TEST(AdSettings, ABadFieldKeepsItsDefaultWhileTheFilesOtherFieldsCount) {
    struct Case {
        const char* text;
        const char* message;
        bool kept;  // the file's good fields taken
    };
    // The first two texts fail as a whole, so no field is taken. The others fail on one field: a
    // negative delay, a wrong type such as 1 for a boolean, or an unknown name. In the
    // applicationId case the bad field is the very one `kept` checks, hence false.
    const Case cases[] = {
        {"{", "not valid JSON", false},
        {"[]", "expected a record", false},
        {R"({"applicationId": "app", "loadDelay": -1})", "field 'loadDelay'", true},
        {R"({"applicationId": "app", "videoLength": "long"})", "field 'videoLength'", true},
        {R"({"applicationId": "app", "failLoads": 1})", "field 'failLoads'", true},
        {R"({"applicationId": "app", "rewardAmount": "many"})", "field 'rewardAmount'", true},
        {R"({"applicationId": 7, "rewardedUnitAndroid": "unit"})", "field 'applicationId'", false},
        {R"({"applicationId": "app", "adUnit": "x"})", "field 'adUnit': unknown", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::AdSettings s;
        // A starting value different from "app", so the check below can pass only if the file's
        // value was really taken.
        s.applicationId = "before";
        std::string error;
        EXPECT_FALSE(platform::AdSettings::Parse(c.text, s, error));
        EXPECT_NE(error.find("settings/ads.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        if (c.kept) {
            EXPECT_EQ(s.applicationId, "app");
        }
        EXPECT_EQ(s.loadDelay, 1.5f) << "a bad or missing field keeps its default";
        EXPECT_EQ(s.videoLength, 5);
        EXPECT_FALSE(s.failLoads);
    }
    platform::AdSettings s;
    std::string error;
    ASSERT_FALSE(platform::AdSettings::Parse(R"({"applicationId": 7, "rewardedUnitAndroid": "unit"})", s, error));
    EXPECT_EQ(s.rewardedUnitAndroid, "unit") << "the ad unit survives a bad neighbour";
    // Two bad fields in one text show that parsing carries on after the first error and collects
    // both names.
    ASSERT_FALSE(platform::AdSettings::Parse(R"({"loadDelay": "x", "videoLength": -2})", s, error));
    EXPECT_NE(error.find("'loadDelay'"), std::string::npos) << "every bad field named: " << error;
    EXPECT_NE(error.find("'videoLength'"), std::string::npos) << error;
    // Zero is accepted as a delay, whereas -1 was refused above, so the lower bound is inclusive.
    ASSERT_TRUE(platform::AdSettings::Parse(R"({"loadDelay": 0, "failLoads": true, "rewardAmount": 2.5})", s, error)) << error;
    EXPECT_EQ(s.loadDelay, 0);
    EXPECT_TRUE(s.failLoads);
    EXPECT_EQ(s.rewardAmount, 2.5);
    EXPECT_EQ(s.videoLength, 5) << "what the file leaves out keeps its default";
}

}  // namespace
