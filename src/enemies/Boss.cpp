#include "enemies/Boss.h"

#include "platform/core/GameObject.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"

namespace game {

ARCHERY_KIND(Boss) {
    kind.Field("HpPanel", &Boss::HpPanel).Field("Hp", &Boss::Hp).Op("DisableHP", &Boss::DisableHP);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { Boss::Instance = nullptr; });
}  // namespace

void Boss::OnCreate() { Instance = this; }

void Boss::HpBoss(float curHp, float maxHp) {
    if (HpPanel) HpPanel->fillAmount = (1 / maxHp) * curHp;
}

void Boss::DisableHP() {
    if (Hp) Hp->SetActive(false);
}

}  // namespace game
