/*
 * Hands out the rewarded-video events through pointers that start at the facade's own events and
 * move to AdsManager's when instance() first creates the facade. The four registration methods all
 * go through Once, which wraps the action in a listener that removes itself after one raise.
 * Showing a video is passed on to AdsManager, so a screen can work through this class alone.
 */
#include "services/Interstitial.h"

#include "platform/scene/Engine.h"
#include "services/AdsManager.h"

#include <memory>

namespace game {

namespace {
std::unique_ptr<Interstitial> _instance;
// The facade's own events, in use until the facade is created.
GameEvent ownReady, ownStart, ownRewarded, ownClosed;
GameEvent* readyEvent = &ownReady;
GameEvent* startEvent = &ownStart;
GameEvent* rewardedEvent = &ownRewarded;
GameEvent* closedEvent = &ownClosed;

// Puts the pointers back on the own events as it drops the facade, so the next instance() call
// makes the switch again.
[[maybe_unused]] const bool kReset = platform::Engine::AddResetHook([] {
    _instance.reset();
    ownReady = ownStart = ownRewarded = ownClosed = GameEvent{};
    readyEvent = &ownReady;
    startEvent = &ownStart;
    rewardedEvent = &ownRewarded;
    closedEvent = &ownClosed;
});
}  // namespace

Interstitial& Interstitial::instance() {
    if (!_instance) {
        _instance = std::make_unique<Interstitial>();
        readyEvent = &AdsManager::onRewardBasedVideoLoaded();
        startEvent = &AdsManager::onRewardBasedVideoStarted();
        rewardedEvent = &AdsManager::onRewardBasedVideoRewarded();
        closedEvent = &AdsManager::onRewardBasedVideoClosed();
    }
    // This line can only set the flag; clearing it is left to the setter, which a start
    // registration calls.
    if (AdsManager::Instance && AdsManager::Instance->Stat_RewardIsLoaded()) _instance->_isRewardedVideoReady = true;
    return *_instance;
}

bool Interstitial::isRewardedVideoReady() { return instance()._isRewardedVideoReady; }
// instance() runs before the write, so a false stored while a video is still loaded turns true
// again at the next access.
void Interstitial::setIsRewardedVideoReady(bool ready) { instance()._isRewardedVideoReady = ready; }

GameEvent& Interstitial::onRewardedVideoReady() { return *readyEvent; }
GameEvent& Interstitial::onRewardedVideoStart() { return *startEvent; }
GameEvent& Interstitial::onRewardedVideoRewarded() { return *rewardedEvent; }
GameEvent& Interstitial::onRewardedVideoClosed() { return *closedEvent; }

Interstitial& Interstitial::ShowRewardedVideo() {
    // With no AdsManager nothing is shown, yet the facade is still returned so that calls can be
    // chained.
    if (AdsManager::Instance) AdsManager::Instance->ShowReward();
    return instance();
}

Interstitial& Interstitial::Once(GameEvent& event, std::function<void()> first, std::function<void()> action,
                                 Owner owner) {
    // The listener needs its own id, which is known only once Add returns, so both sides share
    // this cell.
    auto id = std::make_shared<int>(0);
    GameEvent* raised = &event;
    *id = event.Add([raised, id, first = std::move(first), action = std::move(action), owner = std::move(owner)] {
        // A screen that has gone hears nothing; its registration goes all the same.
        if (!owner || *owner) {
            if (first) first();
            if (action) action();
        }
        // Can run in the middle of a raise because Invoke goes through a copy of the list.
        raised->Remove(*id);
    });
    return *this;
}

Interstitial& Interstitial::OnRewardedVideoRewarded(std::function<void()> action, Owner owner) {
    return Once(onRewardedVideoRewarded(), nullptr, std::move(action), std::move(owner));
}

Interstitial& Interstitial::OnRewardedVideoReady(std::function<void()> action, Owner owner) {
    return Once(onRewardedVideoReady(), [] { setIsRewardedVideoReady(true); }, std::move(action), std::move(owner));
}

Interstitial& Interstitial::OnRewardedVideoStart(std::function<void()> action, Owner owner) {
    return Once(onRewardedVideoStart(), [] { setIsRewardedVideoReady(false); }, std::move(action), std::move(owner));
}

Interstitial& Interstitial::OnRewardedVideoClosed(std::function<void()> action, Owner owner) {
    return Once(onRewardedVideoClosed(), nullptr, std::move(action), std::move(owner));
}

}  // namespace game
