#include "enemies/SpawnManager.h"

#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"

namespace game {

ARCHERY_KIND(SpawnManager) {
    kind.Field("SpawnPoints", &SpawnManager::SpawnPoints)
        .Field("SpawnPointsViking", &SpawnManager::SpawnPointsViking)
        .Field("SpawnPointsRider", &SpawnManager::SpawnPointsRider)
        .Field("lastSpawnId", &SpawnManager::lastSpawnId)
        .Field("IsBoss", &SpawnManager::IsBoss)
        .Field("DeadHorse", &SpawnManager::DeadHorse)
        .Op("KillEnemy", &SpawnManager::KillEnemy)
        .Op("SpawnForHelp", &SpawnManager::SpawnForHelp);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { SpawnManager::Instance = nullptr; });
}  // namespace

void SpawnManager::OnCreate() { Instance = this; }

void SpawnManager::KillEnemy() { countEnemy -= 1; }

// Passes come with the stage tables; until then the scene's own enemies are the first wave.
void SpawnManager::SpawnForHelp() {}

}  // namespace game
