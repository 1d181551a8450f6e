#include "combat/HealthBar.h"

#include "combat/Player.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace game {

ARCHERY_KIND(HealthBar) { kind.Field("hpBar", &HealthBar::hpBar); }

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { HealthBar::Instance = nullptr; });
}  // namespace

void HealthBar::OnCreate() { Instance = this; }

void HealthBar::OnStart() {
    player = FindObjectOfType<Player>();
}

void HealthBar::SetHealthBar(float hp) {
    if (!hpBar || !player) return;
    // Not clamped here: the image shows at most a full bar and at least an empty one.
    hpBar->fillAmount = (1 / player->MaxHealth) * hp;
}

}  // namespace game
