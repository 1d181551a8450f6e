#pragma once
// The boss stage's health bar. The arrival banner comes with the stage tables,
// whose boss entry opens it.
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
    // The health bar object; hidden until the boss arrives.
    platform::Ref<platform::GameObject> Hp;

    void OnCreate() override;
    // Fill = curHp / maxHp.
    void HpBoss(float curHp, float maxHp);
    // Hides the health bar (the boss has fallen).
    void DisableHP();
};

}  // namespace game
