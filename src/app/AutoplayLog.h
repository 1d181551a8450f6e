#pragma once
// What the autoplay bot's runs did, read from what the game shows: the stage
// label, the enemies' and the player's health, the kill and headshot counts
// of the run statistics, the wallet. One row per stage played (each attempt
// its own row), and the run's totals.
#include "platform/core/Object.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class Component;
}

namespace game {
class Arrow;
}

namespace app {

struct StageRow {
    int run = 0;
    std::string skill;
    uint64_t seed = 0;
    std::string world;     // the level scene
    std::string stage;     // the stage label ("" where the scene shows none)
    int attempt = 1;       // how many times this run has played this stage, this one included
    std::string result;    // cleared, defeat, left (to the menu), unfinished
    double seconds = 0;    // game time in the stage
    long long shots = 0;
    long long hits = 0;    // the player's arrows that struck an enemy or a horse
    int kills = 0;
    int headshots = 0;     // kills by a head hit
    double damageDealt = 0;  // health taken from enemies and horses, by arrows and skills
    double damageTaken = 0;
    int deaths = 0;
    long long coinsEarned = 0;
    long long coinsSpent = 0;
    long long coins = 0;   // the wallet when the stage ended
    bool worldCleared = false;  // this stage's clear completed its world
};

// The header line and one row of the CSV file.
std::string CsvHeader();
std::string CsvLine(const StageRow& row);

class AutoplayLog {
public:
    AutoplayLog(int run, const std::string& skill, uint64_t seed);

    // After every frame; `shots` is the bot's count so far.
    void Observe(long long shots);
    // Ends the open row, if any, with `result`, at game time `at` (< 0: now).
    void Close(const std::string& result, double at = -1);
    // Every world of the level list is complete: the last cleared stage completed its world.
    void Finished();

    const std::vector<StageRow>& rows() const { return rows_; }
    // Totals over the run, the menu's shop included.
    const StageRow& totals() const { return totals_; }
    int stagesCleared() const;
    // Seconds of game time the run has played.
    double seconds() const { return now_; }

private:
    struct Tracked {
        platform::Ref<platform::Component> who;
        float health = 0;
    };
    void Open(const std::string& world, const std::string& stage);
    // Adds to the open row (if any) and to the totals.
    template <class F>
    void Count(F add);
    // The same, or to the last row when none is open.
    template <class F>
    void CountOrLast(F add);
    // Worlds of the level list recorded complete.
    int CompleteWorlds();
    bool AllWorldsComplete();

    StageRow base_;
    std::vector<StageRow> rows_;
    bool open_ = false;  // rows_.back() is the stage being played
    double openedAt_ = 0;
    double now_ = 0;
    StageRow totals_;

    long long shots_ = 0;
    long long coins_ = -1;
    int complete_ = -1;           // worlds complete when last looked (-1: not looked yet)
    bool afterLastWorld_ = false; // every world complete: no further stage rows
    platform::Ref<platform::Component> stats_;
    int kills_ = 0, headshots_ = 0;
    platform::Ref<platform::Component> scenePlayer_;  // the player of the scene named `scene_`
    std::string scene_;
    platform::Ref<platform::Component> player_;
    float playerHealth_ = 0;
    bool playerDead_ = false;
    std::vector<Tracked> tracked_;
    // The player's arrows already counted, by address; the reference tells when one is gone.
    std::unordered_map<const game::Arrow*, platform::Ref<game::Arrow>> arrows_;
};

}  // namespace app
