// Headless play as whole runs, measured in multiples of real time (game seconds
// played per wall-clock second, scene loading included), on the scripted fight
// of ScriptedFight.h:
//  - the busy fight, 600 s of game time (target: 2000x or more);
//  - the idle arena: the scene as it loads, nobody shooting, 600 s (5000x);
//  - the empty arena: no enemy and no shot, 600 s: the floor of a frame in which
//    nothing but the archer's own idle animation moves;
//  - the memory of a long fight: the busy fight for two hours of game time,
//    with the resident size after 10 minutes and at the end (32 MB at most, flat).
#include "ScriptedFight.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// Resident memory of this process now, in megabytes.
double ResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void PlayRuns(benchmark::State& state, bench::ScriptedFight::Kind kind, double seconds, int maxWaves = 0) {
    const bool busy = kind == bench::ScriptedFight::Kind::Busy;
    using Clock = std::chrono::steady_clock;
    double wall = 0, cpu = 0, played = 0;
    int shots = 0, spawned = 0, waves = 0, givenUp = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::clock_t c0 = std::clock();
        bench::ScriptedFight fight(kind, maxWaves);
        if (!fight.ok()) return state.SkipWithError(fight.error.c_str());
        fight.Play(seconds);
        fight.world.reset();
        wall += std::chrono::duration<double>(Clock::now() - t0).count();
        cpu += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        played += seconds;
        shots = fight.shots;
        spawned = fight.spawned;
        waves = fight.waves;
        givenUp = fight.givenUp;
    }
    state.counters["x_real_time"] = wall > 0 ? played / wall : 0;
    // The same against the processor time it took: what it is when the machine is not shared.
    state.counters["x_real_time_cpu"] = cpu > 0 ? played / cpu : 0;
    if (busy) {
        state.counters["shots"] = shots;
        state.counters["archers"] = spawned;
        state.counters["waves"] = waves;
        state.counters["waves_given_up"] = givenUp;
    }
}

// Target: 2000x real time or more.
using Kind = bench::ScriptedFight::Kind;

void BM_PlayBusyGoblin600s(benchmark::State& state) { PlayRuns(state, Kind::Busy, 600); }
BENCHMARK(BM_PlayBusyGoblin600s)->Unit(benchmark::kMillisecond);

// The fight as first measured on the arena with three goblins placed in it: one
// wave, then the shots go on into the bodies.
void BM_PlayOneWaveGoblin600s(benchmark::State& state) { PlayRuns(state, Kind::Busy, 600, 1); }
BENCHMARK(BM_PlayOneWaveGoblin600s)->Unit(benchmark::kMillisecond);

// Target: 5000x real time or more.
void BM_PlayIdleArena600s(benchmark::State& state) { PlayRuns(state, Kind::Idle, 600); }
BENCHMARK(BM_PlayIdleArena600s)->Unit(benchmark::kMillisecond);

// No target: what a frame costs when nothing is there to move.
void BM_PlayEmptyArena600s(benchmark::State& state) { PlayRuns(state, Kind::Empty, 600); }
BENCHMARK(BM_PlayEmptyArena600s)->Unit(benchmark::kMillisecond);

// Target: 32 MB or less, and no growth from 10 minutes to two hours.
void BM_PlayMemoryOfATwoHourFight(benchmark::State& state) {
    double before = 0, tenMinutes = 0, twoHours = 0;
    int givenUp = 0;
    for (auto _ : state) {
        before = ResidentMb();
        bench::ScriptedFight fight(true);
        if (!fight.ok()) return state.SkipWithError(fight.error.c_str());
        fight.Play(600);
        tenMinutes = ResidentMb();
        fight.Play(7200 - 600);
        twoHours = ResidentMb();
        givenUp = fight.givenUp;
    }
    state.counters["rss_mb_before"] = before;
    state.counters["rss_mb_10min"] = tenMinutes;
    state.counters["rss_mb_2h"] = twoHours;
    state.counters["waves_given_up"] = givenUp;
}
BENCHMARK(BM_PlayMemoryOfATwoHourFight)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
