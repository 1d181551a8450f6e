#pragma once
// The floating damage number: its text, coloured for head or other hits, gone
// after 2 s. It starts offset from the hit: a head hit's clear of the
// "headshot" text shown over the head, any other beside the struck fighter
// rather than over it (an enemy far off is smaller than its number). Its
// motion on screen is its template's (a RiseAndFade beside it).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <string>

namespace platform {
class ScreenRect;
class Text;
}

namespace game {

class FloatText : public platform::Component {
public:
    platform::Color32 Head{255, 255, 255, 255};
    platform::Color32 Other{255, 255, 255, 255};
    platform::Ref<platform::Text> textFloat;
    // Where a head hit's number and any other hit's number start, from the hit, in canvas units.
    platform::Vector2 headOffset{0, 0};
    platform::Vector2 otherOffset{0, 0};

    void SetText(const std::string& txt, bool isHead);

    static constexpr float kLifetime = 2;

    // Moves a rectangle of a screen canvas back inside the screen when it lies past
    // an edge (a number whose offset or hit puts it there; the horse tutorial's plate).
    static void KeepOnScreen(platform::ScreenRect& rect);
};

}  // namespace game
