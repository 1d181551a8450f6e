#include "combat/DestroyerCharacter.h"

#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

using namespace platform;

namespace game {

ARCHERY_KIND(DestroyerCharacter) {
    kind.Field("DeadCharacters", &DestroyerCharacter::DeadCharacters).Field("maxCount", &DestroyerCharacter::maxCount);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { DestroyerCharacter::Instance = nullptr; });
}  // namespace

void DestroyerCharacter::OnStart() { Instance = this; }

void DestroyerCharacter::AddDeadCharacter(GameObject* gm) {
    // One eviction per call keeps the list at maxCount. With maxCount 0 the list
    // can be empty here; there is nothing to evict then (it holds at most one body).
    if (static_cast<int>(DeadCharacters.size()) >= maxCount && !DeadCharacters.empty()) {
        if (DeadCharacters.front()) Destroy(DeadCharacters.front().Get());
        DeadCharacters.erase(DeadCharacters.begin());
    }
    DeadCharacters.push_back(gm);
}

}  // namespace game
