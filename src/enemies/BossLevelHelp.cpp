/*
 * Removes the help text, either at start when the boss key is stored or when DestroyTextHelp is
 * called.
 */
#include "enemies/BossLevelHelp.h"

#include "economy/Data_LoaderController.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

namespace game {

ARCHERY_KIND(BossLevelHelp) {
    kind.Field("TextHelp", &BossLevelHelp::TextHelp).Op("DestroyTextHelp", &BossLevelHelp::DestroyTextHelp);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { BossLevelHelp::Instance = nullptr; });
}  // namespace

void BossLevelHelp::OnCreate() { Instance = this; }

void BossLevelHelp::OnStart() {
    // Only the key's presence counts, not its value.
    if (Data_LoaderController::HasKey("Goblin_BossComplete")) DestroyTextHelp();
}

void BossLevelHelp::DestroyTextHelp() {
    if (TextHelp) platform::Destroy(TextHelp.Get());
    // Removes just this component; the object carrying it stays.
    platform::Destroy(this);
}

}  // namespace game
