/*
 * Plays the game with a bot for one or more runs and reports how each went. Each run gets its own
 * save folder, seed, bot, log and end check, and repeats one step: the bot acts, the frame runs,
 * the log observes, the end check decides. The reason for ending then settles how the log's last
 * row is closed, after which the run is printed and its rows join those of earlier runs. Stage
 * sums and the CSV file come from the joined rows, also when a run has failed.
 */
#include "app/Autoplay.h"

#include "app/AutoplayBot.h"
#include "app/AutoplayLog.h"
#include "app/ExitCode.h"
#include "app/Runner.h"
#include "app/Session.h"
#include "app/Windowed.h"
#include "combat/Player.h"
#include "economy/Data_LoaderController.h"
#include "enemies/Enemy.h"
#include "enemies/Horse.h"
#include "flow/LevelManager.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace app {

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Seconds of game time a level may stand empty (no enemy, nothing to press)
// before the bot calls the arena cleared: a scene without further stages.
constexpr double kQuietSeconds = 20;

// Why a run ends, checked after every frame; empty while it goes on.
class RunEnd {
public:
    // The limit is in seconds of the world's clock, not of real time.
    explicit RunEnd(double limit) : limit_(limit) {}

    // Must run once per frame, since it also moves quietSince_ forward. Completion is tested
    // before the limit, so a run that finishes on its last allowed frame counts as finished. If
    // the last enemy is last seen alive at 100 s and none follows, the run ends as cleared at 120
    // s.
    std::string Check() {
        const double now = World::Current().clock().time;
        if (AllWorldsComplete()) return "finished";
        if (now >= limit_) return "timeout";
        const bool level = game::Player::Instance && !game::Player::Instance->isDead;
        // Time without a living player, as in a menu or after a death, never counts as quiet.
        if (!level || Fighting()) quietSince_ = now;
        if (now - quietSince_ >= kQuietSeconds) return "arena cleared";
        return "";
    }
    // When the level last had someone to fight.
    double quietSince() const { return quietSince_; }

private:
    static bool AllWorldsComplete() {
        const game::LevelManager* levels = game::LevelManager::Instance.Get();
        // Without this an empty list would pass the loop below and count as everything complete.
        if (!levels || levels->levelInfos.empty()) return false;
        for (const game::LevelInfo& info : levels->levelInfos)
            if (!game::Data_LoaderController::GetBool(game::LevelManager::CompleteKey(info.LevelName))) return false;
        return true;
    }
    static bool Fighting() {
        for (const game::Enemy* e : FindObjectsOfType<game::Enemy>())
            if (!e->isDead) return true;
        // A horse with health left keeps the fight going even when no enemy is alive.
        for (const game::Horse* h : FindObjectsOfType<game::Horse>())
            if (h->Health > 0) return true;
        return false;
    }
    double limit_;
    double quietSince_ = 0;
};

// One run's rows and the reason it ended; the reason is empty while the run goes on.
struct RunResult {
    AutoplayLog log;
    std::string end;
};

void PrintRun(const RunResult& r, int shopVisits) {
    const StageRow& t = r.log.totals();
    int defeats = 0;
    std::vector<std::string> worlds;
    for (const StageRow& row : r.log.rows()) {
        if (row.result == "defeat") ++defeats;
        // Only neighbouring repeats are merged, so rows from worlds A, A, B, A print as "A B A",
        // the order of play.
        if (worlds.empty() || worlds.back() != row.world) worlds.push_back(row.world);
    }
    std::string seen;
    for (const std::string& w : worlds) seen += (seen.empty() ? "" : " ") + w;
    std::printf("run %d (%s, seed %llu): %s after %.0f s; worlds %s; %d stages cleared, %d defeats; shots %lld, hits %lld "
                "(%.0f%%), kills %d, headshots %d; damage dealt %.0f, taken %.0f; coins +%lld -%lld (wallet %lld); "
                "shop visits %d\n",
                t.run, t.skill.c_str(), static_cast<unsigned long long>(t.seed), r.end.c_str(), r.log.seconds(),
                seen.empty() ? "none" : seen.c_str(), r.log.stagesCleared(), defeats, t.shots, t.hits,
                t.shots ? 100.0 * static_cast<double>(t.hits) / static_cast<double>(t.shots) : 0.0, t.kills, t.headshots,
                t.damageDealt, t.damageTaken, t.coinsEarned, t.coinsSpent,
                r.log.rows().empty() ? 0LL : r.log.rows().back().coins, shopVisits);
}

// Per world and stage: how long a clear took and how often it was lost.
void PrintStages(const std::vector<StageRow>& rows) {
    struct Sum {
        int clears = 0, defeats = 0;
        double seconds = 0;
        long long shots = 0;
        int kills = 0;
        double taken = 0;
    };
    // The map sorts by key; this list keeps the order in which stages were first met, for
    // printing.
    std::vector<std::string> order;
    std::map<std::string, Sum> sums;
    for (const StageRow& r : rows) {
        const std::string key = r.world + (r.stage.empty() ? "" : " / " + r.stage);
        if (!sums.count(key)) order.push_back(key);
        Sum& s = sums[key];
        // Only clears add their time, while shots, kills and damage are summed over all rows.
        // Clears of 30 s and 50 s with a defeat of 10 s give a mean of 40.0, yet the shots of all
        // three count.
        if (r.result == "cleared") {
            ++s.clears;
            s.seconds += r.seconds;
        }
        if (r.result == "defeat") ++s.defeats;
        s.shots += r.shots;
        s.kills += r.kills;
        s.taken += r.damageTaken;
    }
    std::printf("%-28s %7s %8s %12s %14s %13s\n", "stage", "clears", "defeats", "mean clear s", "shots per kill",
                "damage taken");
    for (const std::string& key : order) {
        const Sum& s = sums[key];
        // A stage never cleared, or without kills, prints 0 instead of dividing by zero.
        std::printf("%-28s %7d %8d %12.1f %14.2f %13.0f\n", key.c_str(), s.clears, s.defeats,
                    s.clears ? s.seconds / s.clears : 0.0, s.kills ? static_cast<double>(s.shots) / s.kills : 0.0,
                    s.taken);
    }
}

bool WriteCsv(const std::string& path, const std::vector<StageRow>& rows, std::string& error) {
    std::string text = CsvHeader() + "\n";
    for (const StageRow& r : rows) text += CsvLine(r) + "\n";
    return WriteTextFile(path, text, error);
}

// The save folder of run `index`: made fresh, so every run starts as a first launch.
bool FreshSaveDir(const fs::path& root, int index, std::string& dir, std::string& error) {
    // Whatever this folder held is deleted, also when it lies under a save folder the user gave.
    const fs::path p = root / ("autoplay-run-" + std::to_string(index));
    std::error_code ec;
    fs::remove_all(p, ec);
    fs::create_directories(p, ec);
    if (ec) {
        error = "cannot make the save folder " + p.string() + ": " + ec.message();
        return false;
    }
    dir = p.string();
    return true;
}

}  // namespace

int RunAutoplay(const RunOptions& o) {
    const std::optional<AutoplaySkill> skill = SkillNamed(o.autoplay);
    if (!skill) {
        std::fprintf(stderr, "error: --autoplay: unknown skill '%s' (novice, expert or idle)\n", o.autoplay.c_str());
        return 1;
    }
    // The stage rows' file is written at the end: a path that cannot take it fails now, not after the runs.
    const std::string csv = o.csv.empty() ? "autoplay-" + skill->name + ".csv" : o.csv;
    if (!CheckOutputs({csv, o.record}, nullptr)) return kExitUsage;
    // Never the player's own save: a given folder, else a temporary one removed afterwards.
    std::string error;
    fs::path root = o.saveDir;
    bool temporary = false;
    if (root.empty()) {
        // Every change of the store is synced to disk; the runs' saves are thrown
        // away, so they go to memory where the system has a memory folder.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        std::string tmpl = (base / "archery-autoplay-XXXXXX").string();
        // mkdtemp replaces the X's in place, so tmpl holds the real folder name afterwards.
        if (!mkdtemp(tmpl.data())) {
            std::fprintf(stderr, "error: cannot make a temporary save folder\n");
            return 1;
        }
        root = tmpl;
        // From here to the removal at the end nothing returns early; a return added in between
        // would leave the folder behind.
        temporary = true;
    }
    const double limit = o.maxMinutes * 60.0;
    const bool windowed = !o.headless;
    // A windowed session plays a single run, whatever number was asked for.
    const int runs = windowed ? 1 : o.runs;

    std::vector<StageRow> rows;
    double gameSeconds = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    int code = 0;
    for (int i = 0; i < runs && code == 0; ++i) {
        // Seeds count up from the given one: with seed 7, run 3 plays with seed 9.
        const uint64_t seed = o.seed + static_cast<uint64_t>(i);
        std::string saveDir;
        if (!FreshSaveDir(root, i + 1, saveDir, error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            code = 1;
            break;
        }
        // These three are made anew for each run, so no counts, bot state or quiet time carry
        // over.
        RunResult result{AutoplayLog(i + 1, skill->name, seed), ""};
        AutoplayBot bot(*skill, seed);
        RunEnd end(limit);
        // A copy, so the settings of one run do not change the options the next one starts from.
        RunOptions so = o;
        so.saveDir = saveDir;
        so.seed = seed;
        so.seedGiven = true;
        so.scene = "Init";
        // One frame of the bot: look, touch, let the game run, count.
        auto step = [&](Session& session, auto frame) {
            // The bot goes first so that its touches are there for the frame, and the log and end
            // check go last so that they see its outcome.
            bot.BeforeFrame(session);
            frame();
            result.log.Observe(bot.shots());
            result.end = end.Check();
            return result.end.empty();
        };
        if (windowed) {
            code = RunWindowed(so, [&](Session& session, const std::function<void()>& frame) { return step(session, frame); });
            // No reason from the end check means the window loop stopped before the run was over.
            if (result.end.empty()) result.end = "window closed";
        } else {
            Session session(so, true);
            // The first run's touches as a scenario: --script replays it, --screenshot shows any frame of it.
            if (i == 0 && !o.record.empty()) session.Record(o.record);
            // A failed start leaves the loop: this run gets no summary and no rows, but those of
            // earlier runs are still written below.
            if (!session.Start(so.scene, seed, saveDir, code)) break;
            // The body is empty because step does the work; the exit code is tested first, so a
            // failed world gets no further frame.
            while (session.world().exitCode() == 0 && step(session, [&] { session.Frame(so.frameTime); })) {
            }
            if (session.world().exitCode() != 0) {
                std::fprintf(stderr, "error: %s\n", session.world().failure().c_str());
                code = session.world().exitCode();
            }
            // The recording is saved after a failed world too. If saving fails, that is reported
            // but the exit code stays as it is.
            if (session.recording()) {
                if (session.SaveRecording(error)) std::printf("run 1 recorded to %s\n", o.record.c_str());
                else std::fprintf(stderr, "error: %s\n", error.c_str());
            }
        }
        // The row is closed at the time the fighting stopped, which leaves the 20 quiet seconds
        // out of the clear. A timeout, a closed window or a failed world ends as unfinished.
        if (result.end == "arena cleared") result.log.Close("cleared", end.quietSince());
        else if (result.end == "finished") result.log.Finished();
        else result.log.Close("unfinished");
        gameSeconds += result.log.seconds();
        PrintRun(result, bot.shopVisits());
        rows.insert(rows.end(), result.log.rows().begin(), result.log.rows().end());
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    PrintStages(rows);
    if (!windowed && wall > 0)
        std::printf("%d runs: %.0f s of game time in %.2f s (%.0fx real time)\n", runs, gameSeconds, wall,
                    gameSeconds / wall);
    if (!WriteCsv(csv, rows, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        // An earlier failure keeps its code; only a 0 becomes 1.
        code = code ? code : 1;
    } else {
        std::printf("%zu stage rows written to %s\n", rows.size(), csv.c_str());
    }
    // A save folder given by the user stays, with its autoplay-run folders inside.
    if (temporary) {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    return code;
}

}  // namespace app
