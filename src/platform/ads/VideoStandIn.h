#pragma once
// The rewarded video's full-screen stand-in (data/templates/ui/video_standin):
// a countdown to the reward, a progress bar, and the close button, which ends
// the video whether or not the reward has been earned.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <string>

namespace platform {

class Image;
class Text;

class VideoStandIn : public Component {
public:
    Ref<Text> countdown;   // "Reward in 3 s", then earnedText
    Ref<Image> progress;   // fills as the video runs
    // "{s}" is replaced by the whole seconds left.
    std::string waitingText = "Reward in {s} s";
    std::string earnedText = "Reward earned! Close the video";

    // Shows `remaining` of `length` seconds (0 left: the reward is earned).
    void Show(float remaining, float length);
    // The close button.
    void Close();
};

}  // namespace platform
