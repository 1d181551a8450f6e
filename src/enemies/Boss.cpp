#include "enemies/Boss.h"

#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"

namespace game {

ARCHERY_KIND(Boss) { kind.Field("HpPanel", &Boss::HpPanel); }

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { Boss::Instance = nullptr; });
}  // namespace

void Boss::OnCreate() { Instance = this; }

void Boss::HpBoss(float curHp, float maxHp) {
    if (HpPanel) HpPanel->fillAmount = (1 / maxHp) * curHp;
}

}  // namespace game
