#pragma once
// The advertising SDK's rewarded video, as a local stand-in that behaves as
// the SDK does: a load request is answered after the settings' delay (loaded,
// or failed with a message when the settings say loads fail); Show() plays the
// loaded video as a full-screen overlay with a countdown and a close button
// (the template kOverlay); the reward is earned once the countdown ends, and
// closing before that earns nothing. One video is loaded at a time and each
// is shown once. Every notification is delivered on the main thread, in
// frame step 6, never from inside the call that caused it.
//
// The SDK keeps one shared rewarded-video object: Instance(), one per world.
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/AdSettings.h"
#include "platform/core/Module.h"
#include "platform/core/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class GameObject;
class VideoStandIn;

class RewardBasedVideoAd : public Module {
public:
    static constexpr const char* kOverlay = "@templates/ui/video_standin";

    // The current world's shared rewarded-video object.
    static RewardBasedVideoAd& Instance();

    explicit RewardBasedVideoAd(const AdSettings& settings) : settings_(settings) {}

    // The seven notifications, in the order a video goes through them.
    AdEvent<> OnAdLoaded;
    AdEvent<const std::string&> OnAdFailedToLoad;         // the SDK's message
    AdEvent<> OnAdOpening;
    AdEvent<> OnAdStarted;
    AdEvent<const std::string&, double> OnAdRewarded;     // reward type, amount
    AdEvent<> OnAdClosed;
    AdEvent<> OnAdLeavingApplication;

    // Asks for a video of `adUnitId`. Ignored while one is loading, loaded or showing.
    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const { return state_ == State::Loaded; }
    // Plays the loaded video; nothing (and no notification) when none is loaded.
    void Show();

    // ---- the stand-in's own side ----
    AdSettings& settings() { return settings_; }
    // Load requests accepted so far (those that started a load).
    int loadRequests() const { return loads_; }
    // Load requests made so far, ignored ones included.
    int loadCalls() const { return calls_; }
    bool isShowing() const { return state_ == State::Showing; }
    // Real seconds left before the reward is earned (0 once earned or when not showing).
    float remaining() const;
    // The overlay's close button: ends the video.
    void CloseVideo();
    // The viewer followed the ad out of the game (the stand-in has no advertiser
    // to open; tools and tests raise it).
    void LeaveApplication();

    void AfterUpdate() override;

private:
    enum class State { Empty, Loading, Loaded, Showing };
    double Now() const;
    void Queue(std::function<void()> notification) { queue_.push_back(std::move(notification)); }

    AdSettings settings_;
    State state_ = State::Empty;
    double answerAt_ = 0;   // real time a running load is answered
    double startedAt_ = 0;  // real time the video started
    bool rewarded_ = false;
    int loads_ = 0;
    int calls_ = 0;
    Ref<GameObject> overlay_;
    Ref<VideoStandIn> view_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace platform
