#pragma once
// The motion of a text a hit shows, set in its template: it rises, stays fully
// shown for a moment, then fades to nothing, so it never lingers over the next
// target. Removing the text stays with whoever created it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Text;
}

namespace game {

class RiseAndFade : public platform::Component {
public:
    // The label that fades.
    platform::Ref<platform::Text> text;
    // Rise of the object's own rectangle, canvas units per second (screen pixels on a screen canvas).
    float riseSpeed = 0;
    // Seconds fully shown, then seconds to fade out; fadeTime 0 never fades.
    float fadeDelay = 0;
    float fadeTime = 0;

    void OnUpdate() override;

    // Seconds until it is out of sight (forever when it never fades).
    float visibleFor() const;

private:
    float age_ = 0;
    float startAlpha_ = -1;  // the label's opacity when it first showed
};

}  // namespace game
