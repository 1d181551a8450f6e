#pragma once
// The stage-complete screen, opened after a boss stage has been won.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace game {

class StageComplete : public platform::Component {
public:
    static inline platform::Ref<StageComplete> Instance;

    // Hidden until the screen opens.
    platform::Ref<platform::GameObject> PanelStageComplete;

    void OnCreate() override;
    void OpenStageComplete();
};

}  // namespace game
