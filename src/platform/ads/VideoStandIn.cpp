/*
 * Shows the state of a rewarded video on whichever widgets are set and passes the close button on
 * to the ad service, keeping no clock of its own: the seconds left come from the caller of Show.
 */
#include "platform/ads/VideoStandIn.h"

#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/data/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace platform {

ARCHERY_KIND(VideoStandIn) {
    kind.Field("countdown", &VideoStandIn::countdown)
        .Field("progress", &VideoStandIn::progress)
        .Field("waitingText", &VideoStandIn::waitingText)
        .Field("earnedText", &VideoStandIn::earnedText)
        .Op("Close", &VideoStandIn::Close);
}

void VideoStandIn::Show(float remaining, float length) {
    if (progress) progress->fillAmount = length > 0 ? 1 - remaining / length : 1;
    if (!countdown) return;
    if (remaining <= 0) {
        countdown->text = earnedText;
        return;
    }
    std::string text = waitingText;
    // Rounded up, so 2.1 seconds left reads 3 and 0 is not shown while time remains.
    const std::string seconds = std::to_string(static_cast<int>(std::ceil(remaining)));
    if (const size_t at = text.find("{s}"); at != std::string::npos) text.replace(at, 3, seconds);
    countdown->text = text;
}

void VideoStandIn::Close() { RewardBasedVideoAd::Instance().CloseVideo(); }

}  // namespace platform
