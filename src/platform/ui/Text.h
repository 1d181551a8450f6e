#pragma once
// A text label drawn in its ScreenRect.
#include "platform/ui/Graphic.h"

#include <string>

namespace platform {

// Where the text sits in its rectangle.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    // Labels do not take taps unless asked to: a floating number must not swallow a button tap.
    Text() { raycastTarget = false; }

    // UTF-8; "\n" breaks the line.
    std::string text;
    // Font name ("DejaVuSans", "DejaVuSans-Bold"); empty for the renderer's default font.
    std::string font;
    // Height of a line in pixels (canvas units).
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // A one-line label drawn smaller when it would be wider than its rectangle
    // (a long coin balance stays inside its box instead of running over the icon).
    bool bestFit = false;
};

}  // namespace platform
