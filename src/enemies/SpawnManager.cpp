#include "enemies/SpawnManager.h"

#include "combat/HelpHand.h"
#include "economy/Data_LoaderController.h"
#include "enemies/Boss.h"
#include "enemies/Enemy.h"
#include "enemies/Horse.h"
#include "flow/LevelManager.h"
#include "flow/MessageController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "services/Analytics.h"

#include <algorithm>
#include <limits>
#include <string>

using game::EnemyLevel;
using game::Level;
using game::SpawnManager;
using platform::data::ReadContext;

ARCHERY_RECORD(EnemyLevel) {
    record.Field("prefabEnemy", &EnemyLevel::prefabEnemy)
        .Field("IsBoss", &EnemyLevel::IsBoss)
        .Field("IdSpawnPoint", &EnemyLevel::IdSpawnPoint)
        .Field("Health", &EnemyLevel::Health)
        .Field("isArcher", &EnemyLevel::isArcher)
        .Field("isRider", &EnemyLevel::isRider)
        .Field("isViking", &EnemyLevel::isViking)
        .Field("speed", &EnemyLevel::speed);
}

ARCHERY_RECORD(Level) {
    record.Field("nameLevel", &Level::nameLevel)
        .Field("isActive", &Level::isActive)
        .Field("isComplete", &Level::isComplete)
        .Field("EnemyLevels", &Level::EnemyLevels);
}

namespace {

bool HasKind(const EnemyLevel& e) { return e.IsBoss || e.isArcher || e.isRider || e.isViking; }

// A stage table that cannot create what it lists is a set-up fault, found at load.
void CheckStageTable(const SpawnManager& spawner, ReadContext& ctx) {
    ReadContext::Scope levels(ctx, "Levels");
    for (size_t i = 0; i < spawner.Levels.size(); ++i) {
        ReadContext::Scope stage(ctx, "[" + std::to_string(i) + "]");
        ReadContext::Scope entries(ctx, "EnemyLevels");
        const std::vector<EnemyLevel>& list = spawner.Levels[i].EnemyLevels;
        for (size_t j = 0; j < list.size(); ++j) {
            const EnemyLevel& e = list[j];
            // An entry of no kind creates nothing: its template is never used.
            if (!HasKind(e)) continue;
            ReadContext::Scope entry(ctx, "[" + std::to_string(j) + "]");
            {
                ReadContext::Scope field(ctx, "prefabEnemy");
                if (!e.prefabEnemy) return ctx.Error("a stage entry needs a template (an Enemy, or a Horse with its rider)");
                if (!e.prefabEnemy.HasTopComponent(typeid(game::Enemy)) &&
                    !e.prefabEnemy.HasTopComponent(typeid(game::Horse)))
                    return ctx.Error("the template " + e.prefabEnemy.ref() +
                                     " holds neither an Enemy nor a Horse on its top object");
            }
            if (e.IsBoss && (e.IdSpawnPoint < 0 || static_cast<size_t>(e.IdSpawnPoint) >= spawner.SpawnPoints.size())) {
                ReadContext::Scope field(ctx, "IdSpawnPoint");
                return ctx.Error("spawn point " + std::to_string(e.IdSpawnPoint) + " is outside SpawnPoints (" +
                                 std::to_string(spawner.SpawnPoints.size()) + " points)");
            }
        }
    }
}

}  // namespace

ARCHERY_KIND(SpawnManager) {
    kind.Field("SpawnPoints", &SpawnManager::SpawnPoints)
        .Field("SpawnPointsViking", &SpawnManager::SpawnPointsViking)
        .Field("SpawnPointsRider", &SpawnManager::SpawnPointsRider)
        .Field("Levels", &SpawnManager::Levels)
        .Field("SelectedPointsID", &SpawnManager::SelectedPointsID)
        .Field("SelectedPointsRiderID", &SpawnManager::SelectedPointsRiderID)
        .Field("SelectedPointsVikingID", &SpawnManager::SelectedPointsVikingID)
        .Field("countLevelTxt", &SpawnManager::countLevelTxt)
        .Field("Horse", &SpawnManager::Horse)
        .Field("isMsg", &SpawnManager::isMsg)
        .Field("PosSpawnHorse", &SpawnManager::PosSpawnHorse)
        .Field("lastSpawnId", &SpawnManager::lastSpawnId)
        .Field("IsBoss", &SpawnManager::IsBoss)
        .Field("IsHelpSpawnHorse", &SpawnManager::IsHelpSpawnHorse)
        .Field("DeadHorse", &SpawnManager::DeadHorse)
        .Op("KillEnemy", &SpawnManager::KillEnemy)
        .Op("SpawnForHelp", &SpawnManager::SpawnForHelp)
        .Check(&CheckStageTable);
}

namespace game {

using platform::Debug;
using platform::GameObject;
using platform::Random;
using platform::Routine;
using platform::WaitForSeconds;
using platform::WaitUntil;
using Store = Data_LoaderController;

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { SpawnManager::Instance = nullptr; });

constexpr float kPassDelay = 1.5f;
// The label flashes orange, then goes back to white.
const platform::Color kLabelFlash = platform::Color32{255, 161, 0, 255}.ToColor();
const platform::Color kLabelRest{1, 1, 1, 1};
constexpr float kFlashIn = 1, kFlashOut = 0.5f;

const char* const kFirstStage = "Level - 1";
const char* const kFirstMessageStage = "Level - 6";
const char* const kSecondMessageStage = "Level - 11";

bool Taken(const std::vector<int>& taken, int p) { return std::find(taken.begin(), taken.end(), p) != taken.end(); }
}  // namespace

std::string SpawnManager::BossCompleteKey(const std::string& sceneName) { return sceneName + "_BossComplete"; }

void SpawnManager::OnCreate() { Instance = this; }

// ---------------------------------------------------------------- opening

void SpawnManager::OnStart() {
    const std::string scene = platform::SceneManager::GetActiveSceneName();
    const std::string key = BossCompleteKey(scene);
    if (Store::HasKey(key)) {
        int i = Store::GetInt(key);
        // Goblin's stored counter covers one stage fewer.
        if (scene == "Goblin") i -= 1;
        // A value below zero restores nothing. One above the stage count (a boss
        // as the last stage) marks every stage and keeps its counter, so the
        // first pass ends the world.
        i = std::max(i, 0);
        countLevel = i;
        const int marked = std::min<int>(i, static_cast<int>(Levels.size()));
        for (int index = 0; index < marked; ++index) {
            Levels[index].isActive = true;
            Levels[index].isComplete = true;
            Debug::Log("index" + std::to_string(index));
        }
    }
    if (Level* first = NextStage(); first && countLevelTxt) countLevelTxt->text = first->nameLevel;
    // The shooting tutorial starts the first pass itself, at its end.
    if (HelpHand::Instance) return;
    StartRoutine(Spawn());
}

Level* SpawnManager::NextStage() {
    for (Level& stage : Levels) {
        if (stage.isActive) {
            stage.isComplete = true;
            continue;
        }
        if (stage.isComplete) continue;
        return &stage;
    }
    return nullptr;
}

// ---------------------------------------------------------------- a pass

Routine SpawnManager::Spawn() {
    co_await WaitForSeconds(kPassDelay);

    // One-time messages; without a message screen in the scene there is nothing to wait for.
    if (Level* next = NextStage(); next && MessageController::Instance) {
        if (!Store::HasKey("MessegeView1") && next->nameLevel == kFirstMessageStage) {
            MessageController::Instance->OpenMessage();
            co_await WaitUntil([this] { return isMsg; });
        } else if (Store::HasKey("MessegeView1") && !Store::HasKey("MessegeView2") &&
                   next->nameLevel == kSecondMessageStage) {
            MessageController::Instance->OpenMessage2();
            co_await WaitUntil([this] { return isMsg; });
        }
    }

    // The horse tutorial: the pass waits until a horse or a rider dies.
    if (IsHelpSpawnHorse) {
        IsHelpSpawnHorse = false;
        if (!Store::HasKey("TutorialHorse")) {
            if (Horse && PosSpawnHorse) {
                platform::Instantiate(Horse, PosSpawnHorse->transform.position(), Horse.rotation());
                co_await WaitUntil([this] { return DeadHorse; });
            } else {
                Debug::LogError("SpawnManager on '" + gameObject().Path() + "': no Horse or PosSpawnHorse for the horse tutorial");
            }
        }
    }

    // The counter; the pass after a boss stage stores it.
    const bool wasBoss = IsBoss;
    // A stored counter at the int limit would wrap round below the stage count and leave the world empty.
    if (countLevel < std::numeric_limits<int>::max()) countLevel += 1;
    const std::string scene = platform::SceneManager::GetActiveSceneName();
    if (wasBoss) {
        Store::SetInt(BossCompleteKey(scene), countLevel);
        IsBoss = false;
    }

    // The end of the world.
    if (countLevel > static_cast<int>(Levels.size())) {
        if (!LevelManager::Instance) {
            Debug::LogError("SpawnManager: no LevelManager to record \"" + scene + "\" complete");
            co_return;
        }
        LevelManager::Instance->LevelComplete(scene, countLevel);
        const std::string nextScene = LevelManager::Instance->GetLevelName();
        if (nextScene == scene) {
            // The last world, finished, leads back to itself: loaded again it
            // would end at once and load itself again, for ever. It starts over
            // here instead.
            Analytics::PleyLevel(nextScene);
            StartOver();
            co_return;
        }
        platform::SceneManager::LoadScene(nextScene);
        Analytics::PleyLevel(nextScene);
        co_return;
    }

    // The next stage.
    SelectedPointsID.clear();
    SelectedPointsVikingID.clear();
    SelectedPointsRiderID.clear();
    if (Level* stage = NextStage()) RunStage(*stage);
}

void SpawnManager::StartOver() {
    for (Level& stage : Levels) stage.isActive = stage.isComplete = false;
    countLevel = 0;
    if (!Levels.empty() && countLevelTxt) countLevelTxt->text = Levels.front().nameLevel;
    StartRoutine(Spawn());
}

void SpawnManager::RunStage(Level& stage) {
    ShowStage(stage);
    const int countBefore = countEnemy;
    for (const EnemyLevel& entry : stage.EnemyLevels) CreateEntry(entry, stage);
    // Only boss and archer entries mark their stage; a stage of riders, vikings
    // or empty entries would otherwise be taken again by the next scan.
    stage.isActive = true;
    Analytics::PleyLevelNum(stage.nameLevel);
    // Riders never count: a stage that added nothing to the count would wait
    // for a kill that never comes, so the next pass starts at once.
    if (countEnemy == countBefore && countEnemy <= 0) StartRoutine(Spawn());
}

void SpawnManager::ShowStage(Level& stage) {
    if (!countLevelTxt) return;
    platform::Text& label = *countLevelTxt;
    label.text = stage.nameLevel;
    platform::Tween::ShakeScale(label.transform(), 1, 1, 10, 90, true);
    platform::Sequence::New()
        .Append(platform::Tween::ColorTo(label, kLabelFlash, kFlashIn))
        .Append(platform::Tween::ColorTo(label, kLabelRest, kFlashOut));
}

// ---------------------------------------------------------------- entries

bool SpawnManager::DrawPoint(size_t count, const std::vector<int>& taken, bool avoidLast, bool& found) {
    found = false;
    auto free = [&](int p) { return !Taken(taken, p) && !(avoidLast && p == lastSpawnId); };
    // A table that asks for more points than are free must not draw for ever.
    bool any = false;
    for (int p = 0; p < static_cast<int>(count) && !any; ++p) any = free(p);
    if (!any) return false;
    randomVal = Random::Range(0, static_cast<int>(count));
    while (!free(randomVal)) randomVal = Random::Range(0, static_cast<int>(count));
    found = true;
    return true;
}

GameObject* SpawnManager::CreateAt(const EnemyLevel& entry, const platform::Ref<GameObject>& point) {
    if (!point) {
        Debug::LogError("SpawnManager on '" + gameObject().Path() + "': a spawn point of the stage table is missing");
        return nullptr;
    }
    return platform::Instantiate(entry.prefabEnemy, point->transform.position(), entry.prefabEnemy.rotation());
}

void SpawnManager::CreateEntry(const EnemyLevel& e, Level& stage) {
    auto noPoint = [&](const char* kind) {
        Debug::LogError("SpawnManager on '" + gameObject().Path() + "': no free " + kind + " spawn point in \"" +
                        stage.nameLevel + "\"; the entry is left out");
    };
    if (e.IsBoss) {
        // The index was checked against SpawnPoints when the scene loaded; the list may have changed since.
        if (e.IdSpawnPoint < 0 || static_cast<size_t>(e.IdSpawnPoint) >= SpawnPoints.size()) return noPoint("boss");
        countEnemy += 1;
        if (Boss::Instance) Boss::Instance->OpenBoss();
        SelectedPointsID.push_back(e.IdSpawnPoint);
        if (GameObject* go = CreateAt(e, SpawnPoints[e.IdSpawnPoint]))
            if (Enemy* enemy = go->GetComponent<Enemy>()) enemy->idSpawn = e.IdSpawnPoint;
        stage.isActive = true;
        IsBoss = true;
    } else if (e.isArcher) {
        // Every archer but the stage's first (with no boss before it) avoids the last death's point.
        const bool avoidLast = !SelectedPointsID.empty();
        if (!DrawPoint(SpawnPoints.size(), SelectedPointsID, avoidLast, isFindSelecetedPointId)) return noPoint("archer");
        const int p = randomVal;
        countEnemy += 1;
        SelectedPointsID.push_back(p);
        if (GameObject* go = CreateAt(e, SpawnPoints[p])) {
            if (Enemy* enemy = go->GetComponent<Enemy>()) {
                enemy->idSpawn = p;
                enemy->Health = e.Health;
                if (stage.nameLevel == kFirstStage) {
                    IsHelpSpawnHorse = true;
                    enemy->isFirsGoblin = true;
                }
            }
        }
        stage.isActive = true;
    } else if (e.isRider) {
        if (!DrawPoint(SpawnPointsRider.size(), SelectedPointsRiderID, false, isFindSelecetedRiderPointId))
            return noPoint("rider");
        const int p = randomVal;
        SelectedPointsRiderID.push_back(p);
        if (GameObject* go = CreateAt(e, SpawnPointsRider[p]))
            if (::game::Horse* horse = go->GetComponent<::game::Horse>(); horse && e.speed != 0) horse->speed = e.speed;
    } else if (e.isViking) {
        if (!DrawPoint(SpawnPointsViking.size(), SelectedPointsVikingID, false, isFindSelecetedVikingPointId))
            return noPoint("viking");
        const int p = randomVal;
        countEnemy += 1;
        SelectedPointsVikingID.push_back(p);
        if (GameObject* go = CreateAt(e, SpawnPointsViking[p])) {
            if (Enemy* enemy = go->GetComponent<Enemy>()) {
                enemy->idSpawn = p;
                enemy->Health = e.Health;
            }
        }
    }
}

// ---------------------------------------------------------------- reports

void SpawnManager::KillEnemy() {
    countEnemy -= 1;
    // Every call that leaves the count at or below zero starts a pass of its own.
    if (countEnemy <= 0) StartRoutine(Spawn());
}

void SpawnManager::SpawnForHelp() { StartRoutine(Spawn()); }

}  // namespace game
