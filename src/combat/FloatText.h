#pragma once
// The floating damage number: its text, coloured for head or other hits, gone
// after 2 s. While it lives it rises and then fades out, so it never lingers
// over the next target; a head hit's number starts offset from the hit, clear
// of the "headshot" text shown over the head. The motion is the template's:
// a text without it (rise and fade 0) stands still until it is removed.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <string>

namespace platform {
class Text;
}

namespace game {

class FloatText : public platform::Component {
public:
    platform::Color32 Head{255, 255, 255, 255};
    platform::Color32 Other{255, 255, 255, 255};
    platform::Ref<platform::Text> textFloat;
    // Rise in canvas units per second (screen pixels on a screen canvas).
    float riseSpeed = 0;
    // Seconds fully shown, then seconds to fade to nothing; fadeTime 0 never fades.
    float fadeDelay = 0;
    float fadeTime = 0;
    // Where a head hit's number starts, from the hit, in canvas units.
    platform::Vector2 headOffset{0, 0};

    void SetText(const std::string& txt, bool isHead);
    // Rises and fades.
    void OnUpdate() override;

    static constexpr float kLifetime = 2;

private:
    float age_ = 0;
    float startAlpha_ = -1;  // the text's opacity when it first showed
};

}  // namespace game
