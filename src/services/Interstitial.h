#pragma once
// The facade through which a screen asks for a rewarded video and says what
// the reward does. Each registration fires once, at the next raise of its
// event, and is gone afterwards; a registration that never fires stays. A
// registration tied to an owner (the screen) is dropped unheard once the
// owner has gone, so a reward never reaches a screen that no longer exists.
#include "platform/core/Object.h"
#include "services/GameEvent.h"

#include <functional>
#include <memory>
#include <optional>

namespace game {

class Interstitial {
public:
    // The one facade, created on first use; on every access it notes a loaded video as ready.
    static Interstitial& instance();
    // A rewarded video was seen loaded (and has not started since).
    static bool isRewardedVideoReady();
    static void setIsRewardedVideoReady(bool ready);

    // Until the facade exists these are its own empty events; from then on
    // they are AdsManager's (the same objects).
    static GameEvent& onRewardedVideoReady();
    static GameEvent& onRewardedVideoStart();
    static GameEvent& onRewardedVideoRewarded();
    static GameEvent& onRewardedVideoClosed();

    // AdsManager.Instance.ShowReward(), then the facade.
    static Interstitial& ShowRewardedVideo();
    // One-shot registrations; `owner`, when given, must still exist for `action` to run.
    using Owner = std::optional<platform::Ref<platform::Object>>;
    Interstitial& OnRewardedVideoRewarded(std::function<void()> action, Owner owner = std::nullopt);
    // Sets isRewardedVideoReady true, then `action`.
    Interstitial& OnRewardedVideoReady(std::function<void()> action, Owner owner = std::nullopt);
    // Sets isRewardedVideoReady false, then `action`.
    Interstitial& OnRewardedVideoStart(std::function<void()> action, Owner owner = std::nullopt);
    Interstitial& OnRewardedVideoClosed(std::function<void()> action, Owner owner = std::nullopt);

private:
    Interstitial& Once(GameEvent& event, std::function<void()> first, std::function<void()> action, Owner owner);
    bool _isRewardedVideoReady = false;
};

}  // namespace game
