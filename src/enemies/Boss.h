#pragma once
// The boss stage's health bar.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Image;
}

namespace game {

class Boss : public platform::Component {
public:
    static inline platform::Ref<Boss> Instance;

    // Fill image of the boss health bar.
    platform::Ref<platform::Image> HpPanel;

    void OnCreate() override;
    // Fill = curHp / maxHp.
    void HpBoss(float curHp, float maxHp);
};

}  // namespace game
