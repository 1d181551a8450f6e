#include "services/AdsManager.h"

#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

#include <algorithm>
#include <memory>

namespace game {

ARCHERY_KIND(AdsManager) {
    kind.Field("reward_ID", &AdsManager::reward_ID).Field("reward_ID_IOS", &AdsManager::reward_ID_IOS);
}

namespace {
GameEvent rewarded;
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] {
    AdsManager::Instance = nullptr;
    rewarded = GameEvent{};
});
}  // namespace

int GameEvent::Add(Listener listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void GameEvent::Remove(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void GameEvent::Invoke() {
    // A listener may remove itself (or add others) while it runs: call a copy.
    const auto current = listeners_;
    for (const auto& l : current) l.second();
}

GameEvent& AdsManager::onRewardBasedVideoRewarded() { return rewarded; }

void AdsManager::OnCreate() {
    if (Instance && Instance.Get() != this) {
        platform::Destroy(&gameObject());
        return;
    }
    Instance = this;
    RequestRewardBasedVideo();
}

void AdsManager::RequestRewardBasedVideo() { ++requests_; }

bool AdsManager::isRewardLoaded() {
    if (!loaded_) RequestRewardBasedVideo();
    return loaded_;
}

bool AdsManager::Stat_RewardIsLoaded() const { return loaded_; }

void AdsManager::ShowReward() {
    // Nothing can be loaded without the advertising service, so nothing is shown.
}

Interstitial& Interstitial::instance() {
    static Interstitial facade;
    return facade;
}

Interstitial& Interstitial::ShowRewardedVideo() {
    if (AdsManager::Instance) AdsManager::Instance->ShowReward();
    return instance();
}

Interstitial& Interstitial::OnRewardedVideoRewarded(std::function<void()> action) {
    auto id = std::make_shared<int>(0);
    *id = AdsManager::onRewardBasedVideoRewarded().Add([id, action = std::move(action)] {
        if (action) action();
        AdsManager::onRewardBasedVideoRewarded().Remove(*id);
    });
    return *this;
}

}  // namespace game
