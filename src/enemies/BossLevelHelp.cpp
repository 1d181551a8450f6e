#include "enemies/BossLevelHelp.h"

#include "platform/core/World.h"
#include "platform/data/Registry.h"

namespace game {

ARCHERY_KIND(BossLevelHelp) {
    kind.Field("TextHelp", &BossLevelHelp::TextHelp).Op("DestroyTextHelp", &BossLevelHelp::DestroyTextHelp);
}

void BossLevelHelp::OnCreate() { Instance = this; }

void BossLevelHelp::DestroyTextHelp() {
    if (TextHelp) platform::Destroy(TextHelp.Get());
    platform::Destroy(this);
}

}  // namespace game
