#pragma once
// The stage spawner of a level scene (a world). It runs the world's stages in
// order: a pass places one stage's enemies at the scene's spawn points, the
// stage's count falls with each kill, and when it reaches zero the next pass
// starts the next stage. Two one-time messages and the horse tutorial hold
// their passes at fixed stages. The stage counter is stored after the boss
// stage, so a later visit resumes past it; the pass after the last stage
// records the world complete and loads the next level scene.
#include "enemies/Level.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/data/Template.h"

#include <string>
#include <vector>

namespace platform {
class Text;
}

namespace game {

class SpawnManager : public platform::Component {
public:
    // The live spawner; the newest one created.
    static inline platform::Ref<SpawnManager> Instance;

    // Spawn points for archers and bosses, for vikings, for riders; only their positions count.
    std::vector<platform::Ref<platform::GameObject>> SpawnPoints;
    std::vector<platform::Ref<platform::GameObject>> SpawnPointsViking;
    std::vector<platform::Ref<platform::GameObject>> SpawnPointsRider;
    // The stages in play order.
    std::vector<Level> Levels;
    // Spawn indexes taken in the current stage (boss and archers share the first); emptied every stage.
    std::vector<int> SelectedPointsID;
    std::vector<int> SelectedPointsRiderID;
    std::vector<int> SelectedPointsVikingID;
    // Shows the current stage's name.
    platform::Ref<platform::Text> countLevelTxt;

private:
    int countEnemy = 0;  // enemies of the current stage still to be killed (riders never count)
    int countLevel = 0;  // raised once a pass, before the pass looks for its stage

public:
    // The tutorial horse with its rider.
    platform::Template Horse;
    // Set by the message screen when a message is closed; never cleared in the visit.
    bool isMsg = false;
    // The tutorial horse is created at its position.
    platform::Ref<platform::GameObject> PosSpawnHorse;

private:
    int randomVal = 0;                          // the spawn index last drawn
    bool isFindSelecetedPointId = false;        // the draws found a free index, per kind
    bool isFindSelecetedRiderPointId = false;
    bool isFindSelecetedVikingPointId = false;

public:
    // Spawn index of the last enemy that died; written by the enemy.
    int lastSpawnId = 0;
    // The current stage holds the world's boss; the player's skills read it too.
    bool IsBoss = false;
    // The horse tutorial is due at the next pass.
    bool IsHelpSpawnHorse = false;
    // A horse or a rider has died; never cleared.
    bool DeadHorse = false;

    void OnCreate() override;
    // Restores the world's progress and, unless the shooting tutorial will, starts the first pass.
    void OnStart() override;
    // One pass: the next stage, or the end of the world.
    platform::Routine Spawn();
    // One enemy of the stage fewer; at zero or below a pass starts.
    void KillEnemy();
    // The shooting tutorial's first pass.
    void SpawnForHelp();

    // The store key of this world's progress: the scene's name followed by "_BossComplete".
    static std::string BossCompleteKey(const std::string& sceneName);

    // For tests and tools.
    int enemiesLeft() const { return countEnemy; }
    void SetEnemiesLeft(int count) { countEnemy = count; }
    int stageCounter() const { return countLevel; }
    // A pass's last step for `stage`: the label, every entry created, the stage reported.
    void RunStage(Level& stage);

private:
    // Marks started stages done and returns the first stage neither started nor done, or null.
    Level* NextStage();
    // Every stage to be played again, from the first.
    void StartOver();
    void ShowStage(Level& stage);
    void CreateEntry(const EnemyLevel& entry, Level& stage);
    // Draws a free index of `points` the way the stage table asks; false when none is free.
    bool DrawPoint(size_t count, const std::vector<int>& taken, bool avoidLast, bool& found);
    platform::GameObject* CreateAt(const EnemyLevel& entry, const platform::Ref<platform::GameObject>& point);
};

}  // namespace game
