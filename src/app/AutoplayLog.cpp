#include "app/AutoplayLog.h"

#include "combat/Player.h"
#include "economy/ShopManager.h"
#include "enemies/Enemy.h"
#include "enemies/Horse.h"
#include "enemies/SpawnManager.h"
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

// The stage label a person reads on the level's HUD; empty where it shows none.
std::string StageLabel() {
    const game::SpawnManager* spawner = game::SpawnManager::Instance.Get();
    return spawner && spawner->countLevelTxt ? spawner->countLevelTxt->text : "";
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

void AutoplayLog::Open(const std::string& world, const std::string& stage) {
    StageRow row = base_;
    row.world = world;
    row.stage = stage;
    row.attempt = 1 + static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [&](const StageRow& r) {
                          return r.world == world && r.stage == stage && r.result != "left";
                      }));
    rows_.push_back(row);
    open_ = true;
    openKey_ = world + "\n" + stage;
    openedAt_ = now_;
}

void AutoplayLog::Close(const std::string& result, double at) {
    if (!open_) return;
    StageRow& row = rows_.back();
    row.result = result;
    row.seconds = std::max(0.0, (at < 0 ? now_ : at) - openedAt_);
    row.coins = std::max(coins_, 0LL);
    open_ = false;
    openKey_.clear();
}

void AutoplayLog::Finished() {
    Close("cleared");
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
        if (it->result == "cleared") {
            it->worldCleared = true;
            break;
        }
}

int AutoplayLog::stagesCleared() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const StageRow& r) { return r.result == "cleared"; }));
}

void AutoplayLog::Observe(long long shots) {
    now_ = World::Current().clock().time;
    Player* player = Player::Instance.Get();

    // Which stage is on: the level scene and its label. A new one closes the last as cleared.
    if (player && !player->isDead) {
        const std::string world = SceneManager::GetActiveSceneName();
        const std::string stage = StageLabel();
        if (openKey_ != world + "\n" + stage) {
            // The next world's scene straight after a stage: that stage was its world's last.
            if (open_ && rows_.back().world != world) rows_.back().worldCleared = true;
            Close("cleared");
            Open(world, stage);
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
            Count([&](StageRow& r) { (change > 0 ? r.coinsEarned : r.coinsSpent) += std::llabs(change); });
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

    // Hits: every drop of an enemy's or a horse's health.
    std::erase_if(tracked_, [](const Tracked& t) { return !t.who; });
    auto follow = [&](Component* who, float health) {
        auto it = std::find_if(tracked_.begin(), tracked_.end(), [&](const Tracked& t) { return t.who.Get() == who; });
        if (it == tracked_.end()) {
            tracked_.push_back({who, health});
            return;
        }
        if (health < it->health) {
            const float drop = it->health - health;
            Count([&](StageRow& r) {
                ++r.hits;
                r.damageDealt += drop;
            });
        }
        it->health = health;
    };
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
