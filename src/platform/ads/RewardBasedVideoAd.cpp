#include "platform/ads/RewardBasedVideoAd.h"

#include "platform/ads/MobileAds.h"
#include "platform/ads/VideoStandIn.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Template.h"
#include "platform/scene/Engine.h"

namespace platform {

namespace {
// After the tweens (600) and before animation (700): the overlay's countdown is current when drawn.
[[maybe_unused]] const bool registered = Engine::AddModuleFactory(650, [](const EngineOptions&) {
    AdSettings settings;
    std::string error;
    if (!AdSettings::Load(settings, error)) Debug::LogError(error + "; the advertising defaults are used there");
    return std::make_unique<RewardBasedVideoAd>(settings);
});
}  // namespace

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    RewardBasedVideoAd* ad = World::Current().Get<RewardBasedVideoAd>();
    if (!ad) {
        // Callers get a reference and cannot test it for absence, so a world without the service
        // ends the process here.
        Debug::LogError("no rewarded-video service in this world");
        std::abort();
    }
    return *ad;
}

double RewardBasedVideoAd::Now() const { return World::Current().clock().realTime; }

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
    ++calls_;
    if (state_ != State::Empty) return;
    ++loads_;
    if (!MobileAds::initialized() || adUnitId.empty()) {
        const std::string why = !MobileAds::initialized() ? "the SDK is not initialised" : "no ad unit given";
        // The state stays Empty, so a new request can follow at once. The message is captured by
        // value because the handler runs after this call has returned.
        Queue([this, why] { OnAdFailedToLoad.Raise(why); });
        return;
    }
    state_ = State::Loading;
    // With the clock at 10.0 and a delay of 1.5, the answer comes in the first AfterUpdate at 11.5
    // or later.
    answerAt_ = Now() + settings_.loadDelay;
}

void RewardBasedVideoAd::Show() {
    if (state_ != State::Loaded) return;
    data::Template overlay;
    std::string error;
    // A template that fails to load leaves the state at Loaded, so Show can be tried again with
    // the same video.
    if (!data::LoadTemplate(kOverlay, overlay, error)) {
        Debug::LogError("the video cannot be shown: " + error);
        return;
    }
    GameObject* shown = Instantiate(overlay);
    // The overlay has to survive a scene change; if it went with the old scene, AfterUpdate would
    // take the video as closed.
    DontDestroyOnLoad(*shown);
    overlay_ = shown;
    view_ = shown->GetComponentInChildren<VideoStandIn>(true);
    state_ = State::Showing;
    startedAt_ = Now();
    rewarded_ = false;
    if (view_) view_->Show(settings_.videoLength, settings_.videoLength);
    Queue([this] { OnAdOpening.Raise(); });
    Queue([this] { OnAdStarted.Raise(); });
}

float RewardBasedVideoAd::remaining() const {
    if (state_ != State::Showing || rewarded_) return 0;
    // With a length of 5 and a start at 20.0, the clock at 23.5 gives 1.5; at 26.0 the difference
    // is -1 and is raised to 0.
    return std::max(0.f, settings_.videoLength - static_cast<float>(Now() - startedAt_));
}

void RewardBasedVideoAd::CloseVideo() {
    // A second close finds the state already Empty and does nothing, so one showing queues one
    // closing notification.
    if (state_ != State::Showing) return;
    state_ = State::Empty;
    if (overlay_) Destroy(overlay_.Get());
    overlay_ = nullptr;
    view_ = nullptr;
    Queue([this] { OnAdClosed.Raise(); });
}

void RewardBasedVideoAd::LeaveApplication() {
    if (state_ == State::Showing) Queue([this] { OnAdLeavingApplication.Raise(); });
}

void RewardBasedVideoAd::AfterUpdate() {
    if (state_ == State::Loading && Now() >= answerAt_) {
        if (settings_.failLoads) {
            state_ = State::Empty;
            const std::string why = settings_.failMessage;
            Queue([this, why] { OnAdFailedToLoad.Raise(why); });
        } else {
            state_ = State::Loaded;
            Queue([this] { OnAdLoaded.Raise(); });
        }
    }
    if (state_ == State::Showing) {
        if (!overlay_) {
            // Something removed the overlay: the video is over, as if closed.
            CloseVideo();
        } else {
            if (!rewarded_ && remaining() <= 0) {
                // Set at once because remaining() stays 0 from here on; without it every later
                // frame of the showing would queue the reward again.
                rewarded_ = true;
                const std::string type = settings_.rewardType;
                const double amount = settings_.rewardAmount;
                Queue([this, type, amount] { OnAdRewarded.Raise(type, amount); });
            }
            if (view_) view_->Show(remaining(), settings_.videoLength);
        }
    }
    // Handlers may ask for more (a load after a close): those wait for the next frame.
    std::vector<std::function<void()>> due;
    // Swapping first means that a handler which queues more appends to the emptied member, not to
    // the vector being walked, whose iterators could otherwise become invalid.
    due.swap(queue_);
    for (auto& notify : due) notify();
}

}  // namespace platform
