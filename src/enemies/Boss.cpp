#include "enemies/Boss.h"

#include "platform/data/Registry.h"
#include "platform/ui/Image.h"

namespace game {

ARCHERY_KIND(Boss) { kind.Field("HpPanel", &Boss::HpPanel); }

void Boss::OnCreate() { Instance = this; }

void Boss::HpBoss(float curHp, float maxHp) {
    if (HpPanel) HpPanel->fillAmount = (1 / maxHp) * curHp;
}

}  // namespace game
