#pragma once
// The floating damage number: its text, coloured for head or other hits, gone after 2 s.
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

    void SetText(const std::string& txt, bool isHead);

    static constexpr float kLifetime = 2;
};

}  // namespace game
