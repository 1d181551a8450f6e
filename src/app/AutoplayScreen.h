#pragma once
// One look of the autoplay bot at the screen: the buttons on show with the
// operations they are bound to, and where a tap would land. The bot looks
// between frames, when nothing on screen moves, so every question it asks
// before the next frame is answered from the same look, taken when first
// needed.
#include "platform/core/Math.h"
#include "platform/ui/UiHits.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
}

namespace app {

class AutoplayScreen {
public:
    // Forgets the look: the frame that ran since may have changed anything.
    void Clear();

    // Shown, interactable buttons bound to `operation`, on a screen canvas, in creation order.
    std::vector<platform::Button*> Bound(const std::string& operation);
    // A tap at the button's centre lands on it.
    bool OnTop(platform::Button& b);
    // A tap at `point` lands on a widget that takes taps (a button, or a panel that swallows it).
    bool OverUi(const platform::Vector2& point);

    static platform::Vector2 CentreOf(platform::Button& b);

private:
    const platform::UiHits& Hits();

    bool listed_ = false;
    std::vector<platform::Button*> shown_;  // every shown button, in creation order
    std::optional<platform::UiHits> hits_;
};

}  // namespace app
