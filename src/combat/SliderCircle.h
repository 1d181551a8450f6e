#pragma once
// A circular gauge: a rectangle turned from 45° (value 0) to -45° (value 100).
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class ScreenRect;
}

namespace game {

class SliderCircle : public platform::Component {
public:
    static inline platform::Ref<SliderCircle> Instance;

    platform::Ref<platform::ScreenRect> button;

    void OnCreate() override;
    // Bound in the scene to a control's value event.
    void Change(float value);
};

}  // namespace game
