/*
 * Sits between the SDK's shared rewarded-video object and the game's own events. OnCreate settles
 * which copy stays, and OnStart lets only that one set up the SDK, subscribe and ask for the first
 * video. rewardBasedVideo is null until then, and requesting, checking, showing and unsubscribing
 * all test it first, so an early call has no effect. A reward travels from the SDK through
 * HandleRewardBasedVideoRewarded to the listeners of gRewarded, and a close leads to the next
 * request.
 */
#include "services/AdsManager.h"

#include "platform/ads/AdRequest.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Application.h"
#include "platform/scene/Engine.h"


namespace game {

using platform::Debug;
using platform::RewardBasedVideoAd;

// The quoted names are the keys the two ids are registered under, so renaming one parts it from
// scene data that uses the old name.
ARCHERY_KIND(AdsManager) {
    kind.Field("reward_ID", &AdsManager::reward_ID).Field("reward_ID_IOS", &AdsManager::reward_ID_IOS);
}

namespace {
GameEvent gLoaded, gStarted, gClosed, gRewarded;
// The events and Instance are static and would otherwise keep their contents across a reset; the
// constant exists only so that the hook is added at start-up. The events are emptied in place, so
// references handed out earlier stay valid.
[[maybe_unused]] const bool kReset = platform::Engine::AddResetHook([] {
    AdsManager::Instance = nullptr;
    gLoaded = gStarted = gClosed = gRewarded = GameEvent{};
});

// The amount as its shortest decimal form: 1, 0.5, 12.75.
std::string Shortest(double amount) { return platform::ShortestText(amount); }
}  // namespace

GameEvent& AdsManager::onRewardBasedVideoLoaded() { return gLoaded; }
GameEvent& AdsManager::onRewardBasedVideoStarted() { return gStarted; }
GameEvent& AdsManager::onRewardBasedVideoClosed() { return gClosed; }
GameEvent& AdsManager::onRewardBasedVideoRewarded() { return gRewarded; }

void AdsManager::OnCreate() {
    if (Instance && Instance.Get() != this) {
        // The object lives on until the end of the frame, so the return is needed to keep this
        // copy from taking over Instance.
        platform::Destroy(&gameObject());
        return;
    }
    Instance = this;
    platform::Application::SetSleepTimeout(platform::Application::kNeverSleep);
}

void AdsManager::OnStart() {
    // A copy that gave way is still here until the end of its frame: it must not subscribe.
    if (Instance.Get() != this) return;
    RewardBasedVideoAd& sdk = RewardBasedVideoAd::Instance();
    if (reward_ID.empty()) reward_ID = sdk.settings().rewardedUnitAndroid;
    if (reward_ID_IOS.empty()) reward_ID_IOS = sdk.settings().rewardedUnitIOS;
    platform::MobileAds::Initialize(sdk.settings().applicationId);
    rewardBasedVideo = &sdk;
    // The order matters: OnDestroy finds each id by its position here, such as index 4 for
    // OnAdRewarded.
    subscriptions_ = {
        sdk.OnAdLoaded.Subscribe([this] { HandleRewardBasedVideoLoaded(); }),
        sdk.OnAdFailedToLoad.Subscribe([this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); }),
        sdk.OnAdOpening.Subscribe([this] { HandleRewardBasedVideoOpened(); }),
        sdk.OnAdStarted.Subscribe([this] { HandleRewardBasedVideoStarted(); }),
        sdk.OnAdRewarded.Subscribe([this](const std::string& t, double a) { HandleRewardBasedVideoRewarded(t, a); }),
        sdk.OnAdClosed.Subscribe([this] { HandleRewardBasedVideoClosed(); }),
        sdk.OnAdLeavingApplication.Subscribe([this] { HandleRewardBasedVideoLeftApplication(); }),
    };
    // Comes after the subscriptions, so that no answer to this request can arrive unheard.
    RequestRewardBasedVideo();
}

void AdsManager::OnDestroy() {
    // A copy that gave way never subscribed and leaves here; the size check keeps the fixed
    // indexes 0 to 6 below in range.
    if (!rewardBasedVideo || subscriptions_.size() != 7) return;
    RewardBasedVideoAd& sdk = *rewardBasedVideo;
    sdk.OnAdLoaded.Unsubscribe(subscriptions_[0]);
    sdk.OnAdFailedToLoad.Unsubscribe(subscriptions_[1]);
    sdk.OnAdOpening.Unsubscribe(subscriptions_[2]);
    sdk.OnAdStarted.Unsubscribe(subscriptions_[3]);
    sdk.OnAdRewarded.Unsubscribe(subscriptions_[4]);
    sdk.OnAdClosed.Unsubscribe(subscriptions_[5]);
    sdk.OnAdLeavingApplication.Unsubscribe(subscriptions_[6]);
    subscriptions_.clear();
}

void AdsManager::RequestRewardBasedVideo() {
    // Before the first activation the SDK is not set up; that first activation asks anyway.
    if (!rewardBasedVideo) return;
    rewardBasedVideo->LoadAd(platform::AdRequest::Builder().Build(), reward_ID);
}

bool AdsManager::isRewardLoaded() {
    if (!Stat_RewardIsLoaded()) RequestRewardBasedVideo();
    // Read again after the request: true only if a video is loaded by now, so a load that finishes
    // later shows in a later call.
    return Stat_RewardIsLoaded();
}

bool AdsManager::Stat_RewardIsLoaded() const { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void AdsManager::ShowReward() {
    if (Stat_RewardIsLoaded()) rewardBasedVideo->Show();
}

void AdsManager::HandleRewardBasedVideoLoaded() { Debug::Log("HandleRewardBasedVideoLoaded event received"); }

void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    Debug::Log("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdsManager::HandleRewardBasedVideoOpened() { Debug::Log("HandleRewardBasedVideoOpened event received"); }

void AdsManager::HandleRewardBasedVideoStarted() { Debug::Log("HandleRewardBasedVideoStarted event received"); }

void AdsManager::HandleRewardBasedVideoRewarded(const std::string& type, double amount) {
    // Listeners run before the log line is written. An amount of 1 with the type "coin" then ends
    // that line in "received for 1 coin".
    onRewardBasedVideoRewarded().Invoke();
    Debug::Log("HandleRewardBasedVideoRewarded event received for " + Shortest(amount) + " " + type);
}

void AdsManager::HandleRewardBasedVideoClosed() {
    RequestRewardBasedVideo();
    Debug::Log("HandleRewardBasedVideoClosed event received");
}

void AdsManager::HandleRewardBasedVideoLeftApplication() {
    Debug::Log("HandleRewardBasedVideoLeftApplication event received");
}

}  // namespace game
