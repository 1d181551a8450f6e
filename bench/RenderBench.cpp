// Frames per second of the renderer at 1280x720 on whatever OpenGL this machine
// has (Mesa's llvmpipe without a GPU): a scene held mid-drag, and a busy stage
// of the scripted fight, against a frame that only clears the screen, in the
// same run. Needs an X server (xvfb-run); without one the benchmarks report an
// error and measure nothing. Two cores, as the target is set:
//     LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 0,1 build/archery_bench --benchmark_filter=Render
#ifdef ARCHERY_HAS_RENDER
#include "BenchSupport.h"
#include "ScriptedFight.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>

using namespace platform;

namespace {

// CPU time of the whole process, the renderer's own threads (llvmpipe's) included.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Frames per second, and the CPU time a frame costs over all threads: on a
// machine shared with other work the frame rate follows the load, while the
// CPU time stays about what the frame needs (two free cores give about twice
// it in frames per second once the work splits evenly).
void CountFrames(benchmark::State& state, double cpuSeconds) {
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cpuMsPerFrame"] = cpuSeconds * 1000.0 / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

// One hidden window and renderer for every benchmark of the run.
struct Gl {
    render::Window window;
    std::unique_ptr<render::Renderer> renderer;
    std::string error;
    Gl() {
        render::WindowOptions o;
        o.hidden = true;
        o.resizable = false;
        if (!window.Open(o, error)) return;
        auto r = std::make_unique<render::Renderer>();
        if (r->Init(error) && r->UseOffscreen(error)) renderer = std::move(r);
    }
    static Gl& Get() {
        static Gl gl;
        return gl;
    }
};

// The scene after its opening frames with one finger held down mid-drag (the
// bow drawn, the dotted preview out). `boot` is loaded first when given: the
// scene a level is entered from, whose services the level expects.
std::unique_ptr<World> SceneMidDrag(const std::string& boot, const std::string& scene, std::string& error) {
    Debug::SetQuiet(true);
    EngineOptions e = bench::Options();
    e.dataDir = ARCHERY_SOURCE_DATA;
    auto world = Engine::CreateWorld(e);
    if (!SceneManager::LoadNow(boot.empty() ? scene : boot, error)) return nullptr;
    if (!boot.empty()) {
        world->Frame(1.f / 60.f);
        SceneManager::LoadScene(scene);
        world->Frame(1.f / 60.f);
        if (SceneManager::GetActiveSceneName() != scene) {
            error = "the scene did not load after " + boot;
            return nullptr;
        }
    }
    for (int i = 0; i < 150; ++i) world->Frame(1.f / 60.f);
    Input::Feed(0, TouchPhase::Began, {640, 150});
    world->Frame(1.f / 60.f);
    for (int i = 1; i <= 10; ++i) {
        Input::Feed(0, TouchPhase::Moved, {640.f, 150.f + 40.f * static_cast<float>(i)});
        world->Frame(1.f / 60.f);
    }
    for (int i = 0; i < 5; ++i) world->Frame(1.f / 60.f);
    return world;
}

void BM_RenderClearOnly(benchmark::State& state) {
    Gl& gl = Gl::Get();
    if (!gl.renderer) return state.SkipWithError(("no OpenGL: " + gl.error).c_str());
    const double cpu = ProcessCpuSeconds();
    for (auto _ : state) {
        gl.renderer->RenderClearOnly();
        gl.renderer->Finish();
    }
    CountFrames(state, ProcessCpuSeconds() - cpu);
}
BENCHMARK(BM_RenderClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole frames of the running world, timed until GL has drawn them.
void TimeFrames(benchmark::State& state, Gl& gl) {
    const double cpu = ProcessCpuSeconds();
    for (auto _ : state) {
        gl.renderer->Render();
        gl.renderer->Finish();
    }
    CountFrames(state, ProcessCpuSeconds() - cpu);
    state.counters["meshes"] = gl.renderer->stats().meshes;
    state.counters["culled"] = gl.renderer->stats().culled;
    state.counters["drawCalls"] = gl.renderer->stats().drawCalls;
}

void BM_RenderSceneMidDrag(benchmark::State& state, const std::string& boot, const std::string& scene) {
    Gl& gl = Gl::Get();
    if (!gl.renderer) return state.SkipWithError(("no OpenGL: " + gl.error).c_str());
    std::string error;
    auto world = SceneMidDrag(boot, scene, error);
    if (!world) return state.SkipWithError(("scene " + scene + " does not load: " + error).c_str());
    TimeFrames(state, gl);
}
BENCHMARK_CAPTURE(BM_RenderSceneMidDrag, Goblin, std::string(), std::string("Goblin"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderSceneMidDrag, Test, std::string("TestBoot"), std::string("Test"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_RenderSceneMidDrag, RenderDemo, std::string(), std::string("RenderDemo"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A busy stage: the scripted fight 40 s in (a wave of goblins drawing, the
// bodies of the waves before at their feet, arrows in them), the player mid-draw.
void BM_RenderBusyGoblin(benchmark::State& state) {
    Gl& gl = Gl::Get();
    if (!gl.renderer) return state.SkipWithError(("no OpenGL: " + gl.error).c_str());
    bench::ScriptedFight fight(true);
    if (!fight.ok()) return state.SkipWithError(("the fight does not start: " + fight.error).c_str());
    fight.Play(40);
    fight.PlayToMidDraw();
    TimeFrames(state, gl);  // the target is 120 frames per second or more on two cores
}
BENCHMARK(BM_RenderBusyGoblin)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
#endif
