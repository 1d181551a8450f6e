#pragma once
// The widgets that take taps at one moment, topmost first, looked up once for
// many points: ordering the whole interface costs far more than testing a
// point against a rectangle. Holds while nothing on screen changes (within
// one read of the touches, or between two frames); any later question needs a
// new look.
#include "platform/core/Math.h"

#include <vector>

namespace platform {

class Button;
class GameObject;
class ScreenRect;
class World;

class UiHits {
public:
    // What a tap at a point reaches.
    struct Hit {
        bool any = false;                    // some widget took the tap
        Button* button = nullptr;            // the button it belongs to, if any
        const GameObject* widget = nullptr;  // the widget itself
    };

    explicit UiHits(const World& world);

    // The topmost widget that takes taps at `point` (screen pixels), and its button.
    Hit At(const Vector2& point) const;

private:
    struct Taker {
        const GameObject* object;
        const ScreenRect* rect;
    };
    std::vector<Taker> takers_;  // topmost first
};

}  // namespace platform
