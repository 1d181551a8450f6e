#include "app/Windowed.h"

#include "app/ExitCode.h"
#include "app/FramePacer.h"
#include "app/Runner.h"
#include "app/Scenario.h"
#include "app/Session.h"
#include "platform/core/Screen.h"
#include "platform/data/StateDump.h"
#include "platform/scene/Application.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/Prefs.h"

#ifdef ARCHERY_HAS_RENDER
#include "platform/render/Letterbox.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <thread>

namespace app {

using namespace platform;

std::string SaveFolder(const RunOptions& o) { return o.saveDir.empty() ? Prefs::DefaultFolder() : o.saveDir; }

#ifdef ARCHERY_HAS_RENDER

namespace {

using render::Renderer;
using render::Window;
using render::WindowEvent;

bool SaveFrame(Renderer& renderer, const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer.ReadPixels(rgba, w, h)) {
        error = "cannot read the frame back from OpenGL";
        return false;
    }
    return render::WritePng(path, w, h, rgba, error);
}

std::string Timestamped(const std::string& folder) {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string path = folder + "/screenshot-" + stamp + ".png";
    for (int i = 2; std::filesystem::exists(path); ++i)
        path = folder + "/screenshot-" + stamp + "-" + std::to_string(i) + ".png";
    return path;
}

TouchPhase PhaseOf(WindowEvent::Kind k) {
    switch (k) {
        case WindowEvent::Kind::Press: return TouchPhase::Began;
        case WindowEvent::Kind::Release: return TouchPhase::Ended;
        case WindowEvent::Kind::Cancel: return TouchPhase::Canceled;
        default: return TouchPhase::Moved;
    }
}

// What the window's frames work on. It lives on the heap: in a browser page
// the frames run after RunWindowed's own stack has been given back.
struct WindowedRun {
    RunOptions options;
    FrameDriver driver;
    bool recording = false;
    Window window;
    std::unique_ptr<Session> session;
    Renderer* renderer = nullptr;  // owned by the session's world
    int drawW = 0, drawH = 0;
    bool awake = false;  // the display follows the game's sleep timeout
    bool quit = false;
    FramePacer::Clock::time_point last;
    std::vector<WindowEvent> events;
    std::string error;

    // Whether the game's screen is the window's framebuffer, laid out anew at
    // each size (a browser page, portrait or landscape). Else the screen keeps
    // the size it started with and the picture is scaled into the window.
    bool followsWindow = false;

    // One frame of the window; false once the session is over. The desktop
    // loops on it; a browser page calls it once per animation frame.
    bool Frame();
    // Framebuffer pixels to the game's screen.
    Vector2 ToScreen(const WindowEvent& e) const {
        if (followsWindow) return {e.x, e.y};
        const int sw = Screen::width(), sh = Screen::height();
        return render::OutputToScreen({e.x, e.y}, render::FitScreen(sw, sh, drawW, drawH), sw, sh);
    }
    int Finish();
};

bool WindowedRun::Frame() {
    if (quit || Application::isQuitting() || session->world().exitCode() != 0) return false;
    events.clear();
    window.PollEvents(events);
    render::CoalesceMoves(events);
    bool screenshot = false;
    for (const WindowEvent& e : events) {
        switch (e.kind) {
            case WindowEvent::Kind::Quit: quit = true; break;
            case WindowEvent::Kind::Resized:
                window.DrawableSize(drawW, drawH);
                if (followsWindow) Screen::SetSize(drawW, drawH);
                else renderer->SetOutputSize(drawW, drawH);
                break;
            case WindowEvent::Kind::Hover:
                // A hover moves the pointer only; replays carry touches, so recording ignores it.
                if (!recording) Input::SetPointer(ToScreen(e));
                break;
            case WindowEvent::Kind::Key:
                if (e.key == WindowEvent::Key::Fullscreen) window.ToggleFullscreen();
                if (e.key == WindowEvent::Key::Screenshot) screenshot = true;
                break;
            default: session->Touch(e.finger, PhaseOf(e.kind), ToScreen(e)); break;
        }
    }
    if (quit) return false;
    if (awake != (Application::sleepTimeout() == Application::kNeverSleep)) {
        awake = !awake;
        Window::KeepAwake(awake);
    }
    const auto now = FramePacer::Clock::now();
    const float real = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
    last = now;
    if (driver) {
        if (!driver(*session, [&] { session->Frame(real); })) quit = true;
    } else {
        session->Frame(real);  // renders at its end
    }
    if (screenshot) {
        const std::string path = Timestamped(SaveFolder(options));
        if (SaveFrame(*renderer, path, error)) std::printf("screenshot saved to %s\n", path.c_str());
        else std::fprintf(stderr, "error: %s\n", error.c_str());
    }
    window.Swap();
    return true;
}

int WindowedRun::Finish() {
    if (awake) Window::KeepAwake(false);
    if (recording) {
        if (!session->SaveRecording(error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return EndOfRun(session->world(), kExitUsage);
        }
        std::printf("session recorded to %s (%lld frames)\n", options.record.c_str(), session->frames());
    }
    // --dump-state: the state as the window closed.
    return EndOfRunWithDump(*session, options.dumpState);
}

#ifdef __EMSCRIPTEN__
WindowedRun* gBrowserRun = nullptr;  // the page's one run, for archery_state
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The page's (and its test's) view of the running game: the state dump as
// JSON text, valid until the next call; "{}" before the first scene.
extern "C" EMSCRIPTEN_KEEPALIVE const char* archery_state() {
    static std::string text;
    text = gBrowserRun ? data::DumpState(gBrowserRun->session->world()) : "{}";
    return text.c_str();
}
#endif

// Without a Wayland display SDL would still probe for one first, and libwayland
// prints "XDG_RUNTIME_DIR is invalid" on every run, before the game's own word on
// why there is no window. The user's own choice of driver stands.
namespace {
void QuietVideoProbe() {
#ifndef __EMSCRIPTEN__
    if (!std::getenv("WAYLAND_DISPLAY")) ::setenv("SDL_VIDEODRIVER", "x11,offscreen", 0);
#endif
}
}  // namespace

int RunWindowed(const RunOptions& o, const FrameDriver& driver) {
    auto run = std::make_unique<WindowedRun>();
    run->options = o;
    run->driver = driver;
    const bool recording = run->recording = !o.record.empty();
    // A recording or a dump that cannot be written is found out now, not after the session.
    if (!CheckOutputs({o.record, o.dumpState}, nullptr)) return kExitUsage;
    render::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.resizable = true;
    std::string error;
    QuietVideoProbe();
    if (!run->window.Open(wo, error)) {
        if (recording || driver) {
            std::fprintf(stderr, "error: %s; %s needs a window\n", error.c_str(), recording ? "--record" : "watching");
            return kExitUsage;
        }
        std::fprintf(stderr, "%s; running headless instead\n", error.c_str());
        return RunHeadless(o);
    }
    // The game's screen is --width x --height (what a recording's playback will
    // use too), scaled whole into the window however it is sized or made full
    // screen. In a browser page it is the canvas, laid out anew at each size.
    RunOptions so = o;
    run->window.DrawableSize(run->drawW, run->drawH);
#ifdef __EMSCRIPTEN__
    run->followsWindow = !recording;
#endif
    if (run->followsWindow) {
        so.width = run->drawW;
        so.height = run->drawH;
    }
    run->session = std::make_unique<Session>(so, false);
    Session& session = *run->session;
    session.WarnWhenUnsaved();
    if (recording) session.Record(o.record);
    // Play differs from game to game unless --seed asks for one sequence; a
    // recording writes down the seed it got.
    const uint64_t seed = o.seedGiven ? o.seed : (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    int code = 0;
    if (!session.Start(o.scene, seed, o.saveDir, code)) return code;
    auto owned = std::make_unique<Renderer>();
    if (!owned->Init(error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return kExitUsage;
    }
    run->renderer = owned.get();
    if (!run->followsWindow) owned->SetOutputSize(run->drawW, run->drawH);
    session.world().AddModule(std::move(owned));
#ifndef __EMSCRIPTEN__
    // In a page the loop below runs once per display refresh; a swap interval
    // asked for before that loop exists is only an error in the console.
    run->window.SetVsync(false);
#endif
    Window::KeepAwake(run->awake);
    run->last = FramePacer::Clock::now();
#ifdef __EMSCRIPTEN__
    // The browser owns the loop and paces it to the display; the call does not
    // return, and the run stays alive for the page's lifetime.
    gBrowserRun = run.release();
    emscripten_set_main_loop_arg(
        [](void* r) {
            if (!static_cast<WindowedRun*>(r)->Frame()) emscripten_cancel_main_loop();
        },
        gBrowserRun, 0, 1);
    return kExitDone;
#else
    FramePacer pacer;
    while (run->Frame()) {
        // The game's target frame rate; the window never runs faster.
        std::this_thread::sleep_until(pacer.Next(FramePacer::Clock::now(), Application::EffectiveFrameRate()));
    }
    return run->Finish();
#endif
}

int RunScreenshot(const RunOptions& o) {
    const bool scripted = !o.script.empty();
    ScriptPlan plan;
    plan.seed = o.seed;
    plan.saveDir = o.saveDir;
    plan.frameTime = o.frameTime;
    if (scripted && !LoadScriptPlan(o, plan)) return kExitBadData;
    if (!CheckOutputs({o.screenshot, o.dumpState}, &plan.scenario)) return kExitUsage;
    std::string error;
    RunOptions so = o;
    so.frameTime = plan.frameTime;
    // Without --frames: the frame after the script's last step, or the first frame.
    const long long target = o.frames.value_or(-1);

    QuietVideoProbe();
    Window window;
    render::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.hidden = true;
    wo.resizable = false;
    if (!window.Open(wo, error)) {
        std::fprintf(stderr, "error: %s (screenshots need an X server; try xvfb-run)\n", error.c_str());
        return kExitUsage;
    }
    Session session(so, true);
    session.WarnWhenUnsaved();  // the picture shows what a player would see
    int code = 0;
    if (!session.Start(scripted ? plan.scenario.scene : o.scene, plan.seed, plan.saveDir, code)) return code;
    Renderer renderer;
    if (!renderer.Init(error) || !renderer.UseOffscreen(error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return kExitUsage;
    }
    World& world = session.world();
    if (!session.Play(plan.scenario, so.frameTime, target, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return EndOfRun(world, kExitUsage);
    }
    const long long shot = target >= 0 ? target : (scripted ? session.frames() : 1);
    while (session.frames() < shot && world.exitCode() == 0) session.Frame(so.frameTime);
    if (world.exitCode() != 0) return EndOfRun(world, kExitDone);
    renderer.Render();
    if (!SaveFrame(renderer, o.screenshot, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return EndOfRun(world, kExitUsage);
    }
    const render::FrameStats& st = renderer.stats();
    std::printf("frame %lld of scene \"%s\" written to %s (%dx%d, %d meshes drawn, %d culled)\n", shot,
                SceneManager::GetActiveSceneName().c_str(), o.screenshot.c_str(), Screen::width(), Screen::height(),
                st.meshes, st.culled);
    // --dump-state: the state of the frame in the picture.
    return EndOfRunWithDump(session, o.dumpState);
}

#else  // built without the window (ARCHERY_WINDOW=OFF)

int RunWindowed(const RunOptions& o, const FrameDriver& driver) {
    std::fprintf(stderr, "this build has no window; running headless\n");
    return RunHeadless(o);
}

int RunScreenshot(const RunOptions&) {
    std::fprintf(stderr, "error: this build has no renderer, so it cannot take screenshots\n");
    return kExitUsage;
}

#endif

}  // namespace app
