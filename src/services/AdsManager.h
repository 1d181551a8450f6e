#pragma once
// The rewarded-video service: initialises the advertising SDK, keeps one
// rewarded video loaded (the first request when it first becomes active, a
// new one after every close and whenever a screen finds none loaded) and
// turns the SDK's notifications into log lines and the reward event. The
// first copy created wins; a later one destroys its own object. While it
// lives the screen never sleeps.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "services/GameEvent.h"

#include <string>
#include <vector>

namespace platform {
class RewardBasedVideoAd;
}

namespace game {

class AdsManager : public platform::Component {
public:
    static inline platform::Ref<AdsManager> Instance;

    // The rewarded-video ad unit (Android) and its iOS twin (not read here); when
    // the scene leaves them empty they come from the advertising settings.
    std::string reward_ID;
    std::string reward_ID_IOS;

private:
    platform::RewardBasedVideoAd* rewardBasedVideo = nullptr;  // the SDK's shared object, once active

public:
    // Shared with the facade's events (Interstitial). Only the rewarded one is raised here.
    static GameEvent& onRewardBasedVideoLoaded();
    static GameEvent& onRewardBasedVideoStarted();
    static GameEvent& onRewardBasedVideoClosed();
    static GameEvent& onRewardBasedVideoRewarded();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    // Asks the SDK to load a rewarded video of reward_ID, with a default request.
    void RequestRewardBasedVideo();
    // Asks for a video first when none is loaded; whether one is loaded now.
    bool isRewardLoaded();
    // Whether a video is loaded; no side effect.
    bool Stat_RewardIsLoaded() const;
    // Shows the loaded video; nothing when none is loaded.
    void ShowReward();

    // The SDK's seven notifications.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const std::string& type, double amount);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

private:
    std::vector<int> subscriptions_;  // one per notification, in subscription order
};

}  // namespace game
