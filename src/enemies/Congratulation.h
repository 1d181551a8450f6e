#pragma once
// The victory banner: shown with a scale shake, swept by a shine, hidden 4 s later.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class Congratulation : public platform::Component {
public:
    static inline platform::Ref<Congratulation> Instance;

    // The banner object; hidden until the victory.
    platform::Ref<platform::GameObject> congratulaion;

    void OnCreate() override;
    void OpenCongratulation();
    void Diactivate();
};

}  // namespace game
