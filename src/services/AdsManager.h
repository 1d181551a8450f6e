#pragma once
// The rewarded-video service, for now only what the menu calls: whether a
// video is loaded (asking for one when none is), showing it, and a one-shot
// listener for the reward. The advertising stand-in is not wired in yet, so
// no video ever loads: isRewardLoaded() asks for one and answers false. The
// first copy created wins; a later one destroys its own object.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

// A list of listeners raised in registration order.
class GameEvent {
public:
    using Listener = std::function<void()>;
    // Returns an id for Remove.
    int Add(Listener listener);
    void Remove(int id);
    void Invoke();
    size_t Count() const { return listeners_.size(); }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

class AdsManager : public platform::Component {
public:
    static inline platform::Ref<AdsManager> Instance;

    std::string reward_ID;      // the rewarded-video ad unit (Android)
    std::string reward_ID_IOS;  // the same for iOS; not read here

    // Raised when the viewer earns the reward.
    static GameEvent& onRewardBasedVideoRewarded();

    void OnCreate() override;
    // Asks the advertising service for a rewarded video of reward_ID.
    void RequestRewardBasedVideo();
    // Asks for a video first when none is loaded; whether one is loaded now.
    bool isRewardLoaded();
    // Whether a video is loaded; no side effect.
    bool Stat_RewardIsLoaded() const;
    // Shows the loaded video; nothing when none is loaded.
    void ShowReward();

    // Requests made so far (the stand-in has no service to send them to).
    int requestCount() const { return requests_; }

private:
    bool loaded_ = false;
    int requests_ = 0;
};

// The facade through which screens ask for a video and register what the
// reward does; each registration fires once.
class Interstitial {
public:
    static Interstitial& instance();
    // AdsManager.Instance.ShowReward(), then the facade.
    static Interstitial& ShowRewardedVideo();
    // Calls `action` the next time the reward is earned, then forgets it.
    Interstitial& OnRewardedVideoRewarded(std::function<void()> action);
};

}  // namespace game
