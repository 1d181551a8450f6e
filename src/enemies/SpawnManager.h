#pragma once
// The stage spawner of a level scene. For now only what the enemies report to
// it: the count of enemies the current stage still needs killed, the spawn
// point of the last one that died, and the boss and horse flags. Placing
// stages from the scene's tables, and starting the next stage when the count
// runs out, come with the stage tables.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

namespace game {

class SpawnManager : public platform::Component {
public:
    // The live spawner; the newest one created.
    static inline platform::Ref<SpawnManager> Instance;

    // Spawn points for archers and bosses, for vikings, for riders; only their positions count.
    std::vector<platform::Ref<platform::GameObject>> SpawnPoints;
    std::vector<platform::Ref<platform::GameObject>> SpawnPointsViking;
    std::vector<platform::Ref<platform::GameObject>> SpawnPointsRider;

private:
    // Enemies of the current stage still to be killed (riders never count).
    int countEnemy = 0;

public:
    // Spawn index of the last enemy that died.
    int lastSpawnId = 0;
    // The current stage holds the world's boss.
    bool IsBoss = false;
    // A horse or a rider has died; never cleared.
    bool DeadHorse = false;

    void OnCreate() override;
    // One enemy of the stage fewer.
    void KillEnemy();
    // The shooting tutorial is over: the first pass starts.
    void SpawnForHelp();

    // For tests and tools.
    int enemiesLeft() const { return countEnemy; }
    void SetEnemiesLeft(int count) { countEnemy = count; }
};

}  // namespace game
