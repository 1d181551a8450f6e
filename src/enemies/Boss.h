#pragma once
// The boss stage's announcement: an arrival banner that shakes, dissolves and
// hides 4 s later, and the boss health bar, shown until the boss falls.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Image;
}

namespace game {

class Boss : public platform::Component {
public:
    static inline platform::Ref<Boss> Instance;

    // The arrival banner; dissolved through a MeshRenderer at or below it (0 shown, 1 gone). Hidden until the boss arrives.
    platform::Ref<platform::GameObject> congratulaion;
    // Fill image of the boss health bar.
    platform::Ref<platform::Image> HpPanel;
    // The health bar object; hidden until the boss arrives.
    platform::Ref<platform::GameObject> Hp;

    void OnCreate() override;
    // Banner and health bar: the spawner created the boss entry.
    void OpenBoss();
    // Fill = curHp / maxHp.
    void HpBoss(float curHp, float maxHp);
    // Hides the health bar (the boss has fallen).
    void DisableHP();
    // Hides the banner.
    void Diactivate();
};

}  // namespace game
