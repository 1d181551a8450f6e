#include "app/AutoplayLog.h"

#include "combat/Arrow.h"
#include "combat/Player.h"
#include "economy/ShopManager.h"
#include "enemies/Enemy.h"
#include "enemies/Horse.h"
#include "enemies/SpawnManager.h"
#include "economy/Data_LoaderController.h"
#include "flow/LevelManager.h"
#include "flow/StatisticController.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cstdio>

namespace app {

using namespace platform;
using game::Player;

namespace {

// How far from a horse's feet, across, an arrow that struck it stays.
constexpr float kHorseReach = 1.3f;

// The stage label a person reads on the level's HUD; empty where it shows none.
const std::string& StageLabel() {
    static const std::string none;
    const game::SpawnManager* spawner = game::SpawnManager::Instance.Get();
    return spawner && spawner->countLevelTxt ? spawner->countLevelTxt->text : none;
}

// Where a stuck arrow ended: in an enemy's body part, or against a horse.
bool StruckAFighter(const game::Arrow& arrow) {
    const platform::Transform* parent = arrow.transform().parent();
    if (parent) return parent->gameObject().CompareTag("Enemy");
    const Vector3 at = arrow.transform().position();
    for (const game::Horse* h : FindObjectsOfType<game::Horse>()) {
        const Vector3 d = at - h->transform().position();
        if (std::abs(d.x) < kHorseReach && std::abs(d.z) < kHorseReach && d.y > 0.2f && d.y < 2.2f) return true;
    }
    return false;
}

std::string Quoted(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

std::string CsvHeader() {
    return "run,skill,seed,world,stage,attempt,result,seconds,shots,hits,kills,headshots,damage_dealt,damage_taken,"
           "deaths,coins_earned,coins_spent,coins,world_cleared";
}

std::string CsvLine(const StageRow& r) {
    char numbers[256];
    std::snprintf(numbers, sizeof numbers, "%.2f,%lld,%lld,%d,%d,%.1f,%.1f,%d,%lld,%lld,%lld,%d", r.seconds, r.shots,
                  r.hits, r.kills, r.headshots, r.damageDealt, r.damageTaken, r.deaths, r.coinsEarned, r.coinsSpent,
                  r.coins, r.worldCleared ? 1 : 0);
    return std::to_string(r.run) + "," + Quoted(r.skill) + "," + std::to_string(r.seed) + "," + Quoted(r.world) + "," +
           Quoted(r.stage) + "," + std::to_string(r.attempt) + "," + r.result + "," + numbers;
}

AutoplayLog::AutoplayLog(int run, const std::string& skill, uint64_t seed) {
    base_.run = run;
    base_.skill = skill;
    base_.seed = seed;
    totals_ = base_;
}

template <class F>
void AutoplayLog::Count(F add) {
    add(totals_);
    if (open_) add(rows_.back());
}

template <class F>
void AutoplayLog::CountOrLast(F add) {
    add(totals_);
    // Off the stages (the menu's shop between worlds) it goes to the stage the run left.
    if (open_ || !rows_.empty()) add(rows_.back());
}

void AutoplayLog::Open(const std::string& world, const std::string& stage) {
    StageRow row = base_;
    row.world = world;
    row.stage = stage;
    row.attempt = 1 + static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [&](const StageRow& r) {
                          return r.world == world && r.stage == stage && r.result != "left";
                      }));
    rows_.push_back(row);
    open_ = true;
    openedAt_ = now_;
}

void AutoplayLog::Close(const std::string& result, double at) {
    if (!open_) return;
    StageRow& row = rows_.back();
    row.result = result;
    row.seconds = std::max(0.0, (at < 0 ? now_ : at) - openedAt_);
    row.coins = std::max(coins_, 0LL);
    open_ = false;
}

void AutoplayLog::Finished() {
    // Normally closed already, when the last world was recorded complete.
    if (!open_) return;
    rows_.back().worldCleared = true;
    Close("cleared");
}

int AutoplayLog::CompleteWorlds() {
    const game::LevelManager* levels = game::LevelManager::Instance.Get();
    if (!levels) return complete_;  // between scenes: as it was
    int n = 0;
    for (const game::LevelInfo& info : levels->levelInfos)
        if (game::Data_LoaderController::GetBool(game::LevelManager::CompleteKey(info.LevelName))) ++n;
    return n;
}

bool AutoplayLog::AllWorldsComplete() {
    const game::LevelManager* levels = game::LevelManager::Instance.Get();
    return levels && !levels->levelInfos.empty() && CompleteWorlds() == static_cast<int>(levels->levelInfos.size());
}

int AutoplayLog::stagesCleared() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const StageRow& r) { return r.result == "cleared"; }));
}

void AutoplayLog::Observe(long long shots) {
    now_ = World::Current().clock().time;
    Player* player = Player::Instance.Get();

    // A world recorded complete in this frame: the open stage was its last.
    // (The next scene, already loaded, may be the same world again after the last one.)
    const int complete = CompleteWorlds();
    if (complete > complete_ && complete_ >= 0 && open_) {
        rows_.back().worldCleared = true;
        Close("cleared");
        afterLastWorld_ = AllWorldsComplete();
    }
    complete_ = complete;

    // Which stage is on: the level scene and its label. A new one closes the last as cleared.
    if (player && !player->isDead && !afterLastWorld_) {
        // Every level scene makes its own player: the scene is looked up again only with a new one.
        if (scenePlayer_.Get() != player) {
            scenePlayer_ = player;
            scene_ = SceneManager::GetActiveSceneName();
        }
        const std::string& stage = StageLabel();
        if (!open_ || rows_.back().world != scene_ || rows_.back().stage != stage) {
            Close("cleared");
            Open(scene_, stage);
        }
    } else if (!player && open_) {
        Close("left");  // to the menu with the stage unfinished
    }

    const long long newShots = shots - shots_;
    shots_ = shots;
    Count([&](StageRow& r) { r.shots += newShots; });

    if (game::ShopManager* wallet = game::ShopManager::Instance.Get()) {
        const long long coins = wallet->GetCoin();
        if (coins_ >= 0 && coins != coins_) {
            const long long change = coins - coins_;
            CountOrLast([&](StageRow& r) { (change > 0 ? r.coinsEarned : r.coinsSpent) += std::llabs(change); });
            if (!open_ && !rows_.empty()) rows_.back().coins = coins;
        }
        coins_ = coins;
    }

    // The run statistics restart with every scene and every stage-complete screen.
    if (game::StatisticController* stats = game::StatisticController::Instance.Get()) {
        if (stats_.Get() != stats || stats->kill < kills_ || stats->headShoot < headshots_) kills_ = headshots_ = 0;
        stats_ = stats;
        const int kills = stats->kill - kills_, heads = stats->headShoot - headshots_;
        kills_ = stats->kill;
        headshots_ = stats->headShoot;
        Count([&](StageRow& r) {
            r.kills += kills;
            r.headshots += heads;
        });
    }

    std::erase_if(tracked_, [](const Tracked& t) { return !t.who; });
    // The fighters come in creation order, as they were added: each is looked for where the last one was found.
    size_t next = 0;
    auto follow = [&](Component* who, float health) {
        auto it = next < tracked_.size() && tracked_[next].who.Get() == who
                      ? tracked_.begin() + static_cast<std::ptrdiff_t>(next)
                      : std::find_if(tracked_.begin(), tracked_.end(), [&](const Tracked& t) { return t.who.Get() == who; });
        next = static_cast<size_t>(it - tracked_.begin()) + 1;
        if (it == tracked_.end()) {
            tracked_.push_back({who, health});
            return;
        }
        if (health < it->health) {
            const float drop = it->health - health;
            Count([&](StageRow& r) { r.damageDealt += drop; });
        }
        it->health = health;
    };
    // Hits: the player's arrows that stuck in an enemy, or where a horse stood
    // (an arrow that strikes a horse stays in the air where it struck). The
    // skills' strikes deal damage but are no arrows.
    // Gone arrows leave first: a new arrow may be made where a gone one was.
    std::erase_if(arrows_, [](const auto& entry) { return !entry.second; });
    for (game::Arrow* a : FindObjectsOfType<game::Arrow>()) {
        if (!a->stuck() || !player || a->parentCharacter.Get() != player) continue;
        // Compared through Get(): the browser toolchain's clang finds Ref == pointer ambiguous.
        if (!arrows_.emplace(a, a).second) continue;
        if (StruckAFighter(*a)) Count([&](StageRow& r) { ++r.hits; });
    }
    // Damage dealt: every drop of an enemy's or a horse's health, skills included.
    // The dead too: the killing blow lands in the frame they die.
    for (game::Enemy* e : FindObjectsOfType<game::Enemy>()) follow(e, e->Health);
    for (game::Horse* h : FindObjectsOfType<game::Horse>()) follow(h, h->Health);

    // The player: damage taken, and death, which ends the stage's attempt.
    if (player) {
        if (player_.Get() != player) {
            player_ = player;
            playerHealth_ = player->Health;
            playerDead_ = player->isDead;
        }
        if (player->Health < playerHealth_) {
            const float drop = playerHealth_ - std::max(player->Health, 0.f);
            Count([&](StageRow& r) { r.damageTaken += drop; });
        }
        playerHealth_ = player->Health;
        if (player->isDead && !playerDead_) {
            Count([&](StageRow& r) { ++r.deaths; });
            Close("defeat");
        }
        playerDead_ = player->isDead;
    }
}

}  // namespace app
