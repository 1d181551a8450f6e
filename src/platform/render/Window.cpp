/*
 * Owns one SDL2 window with its OpenGL context and turns SDL's event queue into WindowEvents
 * measured in framebuffer pixels. Open has to succeed first: without a window, polling, swapping
 * and toggling do nothing. A failed Open, a reopening and the destructor all release the window
 * through Impl::Close. PollEvents keeps the mouse button and the finger numbers in Impl between
 * calls, because a drag spans many frames. CoalesceMoves is a separate pass over a list of such
 * events and needs no window.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <map>

namespace platform::render {

Vector2 WindowPointToScreen(float x, float y, int ww, int wh, int dw, int dh) {
    // The max keeps a window of size zero from dividing by zero. With a 1280x720 window on a
    // 2560x1440 framebuffer both scales are 2, so the point (100, 50) becomes (200, 1440 - 100) =
    // (200, 1340).
    const float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
    return {x * sx, static_cast<float>(dh) - y * sy};
}

// A later move overwrites the earlier one in place, so it takes the earlier one's position in the
// list. Press 1, Move 1 (a), Move 2 (b), Move 1 (c), Release 1 becomes Press 1, Move 1 (c), Move 2
// (b), Release 1.
void CoalesceMoves(std::vector<WindowEvent>& events) {
    // Keys, hovers and resizes carry the default finger 0, which is also the mouse. Without this
    // filter a key pressed during a mouse drag would keep the moves around it from merging.
    auto isTouch = [](WindowEvent::Kind k) {
        return k == WindowEvent::Kind::Press || k == WindowEvent::Kind::Move || k == WindowEvent::Kind::Release ||
               k == WindowEvent::Kind::Cancel;
    };
    std::vector<WindowEvent> out;
    for (const WindowEvent& e : events) {
        if (e.kind == WindowEvent::Kind::Move) {
            auto last = std::find_if(out.rbegin(), out.rend(),
                                     [&](const WindowEvent& o) { return isTouch(o.kind) && o.finger == e.finger; });
            // Only the finger's latest touch event counts: a press or release since its last move
            // starts a new run, so moves of two separate drags stay apart.
            if (last != out.rend() && last->kind == WindowEvent::Kind::Move) {
                *last = e;
                continue;
            }
        }
        out.push_back(e);
    }
    events.swap(out);
}

namespace {

// Whether someone (a window manager) takes care of a request for full screen.
// A bare X server has none: the window would stay as it is while SDL reports
// the display's size.
bool FullscreenIsLookedAfter(SDL_Window* window) {
#if defined(ARCHERY_HAS_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // When the question cannot be asked, or the window is not on X11, SDL's own full screen is
    // used.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // With True the atom is looked up but not created; None means no client of this X server has
    // ever used the name, so no window manager has announced itself.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    // A property that does not exist also yields Success, with type None and no items, so the
    // status alone proves nothing.
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    // Full screen made by hand (no window manager): the window's place before it.
    bool coversDisplay = false;
    // Filled in just before the window is stretched by hand; it holds a place to return to only
    // while coversDisplay is true.
    SDL_Rect windowed{};
    SDL_GLContext context = nullptr;
    bool sdlStarted = false;
    // A left press was reported and has not ended yet. It decides between Move and Hover, and
    // whether a button release is passed on.
    bool mouseDown = false;
    // SDL finger ids are large numbers; the game sees 1, 2, ... in press order.
    std::map<SDL_FingerID, int> fingers;

    // Gives a new finger the lowest free number, starting at 1: with 1 and 3 down, the next one is
    // 2. An unknown id gives -1 when create is false.
    int FingerFor(SDL_FingerID id, bool create) {
        auto it = fingers.find(id);
        if (it != fingers.end()) return it->second;
        if (!create) return -1;
        int next = 1;
        for (;;) {
            bool used = false;
            for (auto& [k, v] : fingers) used |= v == next;
            if (!used) break;
            ++next;
        }
        fingers[id] = next;
        return next;
    }
    // Goes in reverse order of creation: context, window, then SDL. The null checks let it clean
    // up after an Open that stopped halfway, and the resets at the end make a second call do
    // nothing.
    void Close() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (sdlStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            // The last user of SDL shuts it down whole (its D-Bus connection too).
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
        }
        context = nullptr;
        window = nullptr;
        sdlStarted = false;
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
// Impl has no destructor of its own and holds raw SDL handles, so Close must be called here.
Window::~Window() { impl_->Close(); }

bool Window::Open(const WindowOptions& o, std::string& error) {
    impl_->Close();
    // A touch must arrive once, as a finger, not a second time as the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    impl_->sdlStarted = true;
    // Without a display SDL falls back to drivers that show nothing: a window
    // there would play on unseen, so only off-screen uses accept them.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!o.hidden && (driver == "offscreen" || driver == "dummy")) {
        error = "cannot open a window: no display (video driver \"" + driver + "\")";
        impl_->Close();
        return false;
    }
#ifdef __EMSCRIPTEN__
    // WebGL 2: an OpenGL ES 3.0 context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // shadows are drawn once per pixel
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // With high DPI allowed the framebuffer can have more pixels than the window has points, hence
    // the scaling in WindowPointToScreen.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    impl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                     o.height, flags);
    if (!impl_->window) {
        // The message is copied before Close, whose own SDL calls may replace it.
        error = std::string("cannot open a window: ") + SDL_GetError();
        impl_->Close();
        return false;
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        impl_->Close();
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    return true;
}

bool Window::IsOpen() const { return impl_->window != nullptr; }

// Appends to out without clearing it. The sizes are read once before the loop, so the events of
// one call share one scale even when a resize is among them.
void Window::PollEvents(std::vector<WindowEvent>& out) {
    if (!impl_->window) return;
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
    auto fromMouse = [&](int x, int y, WindowEvent& e) {
        const Vector2 p = WindowPointToScreen(static_cast<float>(x), static_cast<float>(y), ww, wh, dw, dh);
        e.x = p.x;
        e.y = p.y;
    };
    // SDL gives finger positions as fractions of the window, y down, so only the framebuffer size
    // matters: (0.25, 0.25) on 1280x720 is (320, 540).
    auto fromTouch = [&](float x, float y, WindowEvent& e) {
        e.x = x * static_cast<float>(dw);
        e.y = (1.f - y) * static_cast<float>(dh);
    };
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        WindowEvent e;
        // Inside this switch, break passes the event on to out, while continue drops it and takes
        // the next one from the queue.
        switch (ev.type) {
            case SDL_QUIT: e.kind = WindowEvent::Kind::Quit; break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE) e.kind = WindowEvent::Kind::Quit;
                else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) e.kind = WindowEvent::Kind::Resized;
                else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && impl_->mouseDown) {
                    // The release will never come to us: end the drag where it is.
                    impl_->mouseDown = false;
                    e.kind = WindowEvent::Kind::Cancel;
                    int x = 0, y = 0;
                    SDL_GetMouseState(&x, &y);
                    fromMouse(x, y, e);
                } else continue;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) continue;
                impl_->mouseDown = true;
                e.kind = WindowEvent::Kind::Press;
                fromMouse(ev.button.x, ev.button.y, e);
                break;
            case SDL_MOUSEBUTTONUP:
                // A release with no press on record is dropped. This covers the late release of a
                // drag that a focus loss has already ended with Cancel.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !impl_->mouseDown)
                    continue;
                impl_->mouseDown = false;
                e.kind = WindowEvent::Kind::Release;
                fromMouse(ev.button.x, ev.button.y, e);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) continue;
                e.kind = impl_->mouseDown ? WindowEvent::Kind::Move : WindowEvent::Kind::Hover;
                fromMouse(ev.motion.x, ev.motion.y, e);
                break;
            case SDL_FINGERDOWN:
                e.kind = WindowEvent::Kind::Press;
                e.finger = impl_->FingerFor(ev.tfinger.fingerId, true);
                fromTouch(ev.tfinger.x, ev.tfinger.y, e);
                break;
            case SDL_FINGERMOTION:
                e.kind = WindowEvent::Kind::Move;
                // Only a press hands out a number, so the motion of a finger whose press was not
                // seen gives -1 and is dropped.
                e.finger = impl_->FingerFor(ev.tfinger.fingerId, false);
                if (e.finger < 0) continue;
                fromTouch(ev.tfinger.x, ev.tfinger.y, e);
                break;
            case SDL_FINGERUP:
                e.kind = WindowEvent::Kind::Release;
                e.finger = impl_->FingerFor(ev.tfinger.fingerId, false);
                if (e.finger < 0) continue;
                // The number is already in the event; erasing the id now frees it for the next
                // press.
                impl_->fingers.erase(ev.tfinger.fingerId);
                fromTouch(ev.tfinger.x, ev.tfinger.y, e);
                break;
            case SDL_KEYDOWN:
                // Holding F11 down would otherwise flip full screen again with each repeat.
                if (ev.key.repeat) continue;
                e.kind = WindowEvent::Kind::Key;
                switch (ev.key.keysym.sym) {
                    case SDLK_F11: e.key = WindowEvent::Key::Fullscreen; break;
                    case SDLK_F12: e.key = WindowEvent::Key::Screenshot; break;
                    default: continue;
                }
                break;
            default: continue;
        }
        out.push_back(e);
    }
}

void Window::Swap() {
    if (impl_->window) SDL_GL_SwapWindow(impl_->window);
}

void Window::DrawableSize(int& width, int& height) const {
    width = height = 1;
    if (impl_->window) SDL_GL_GetDrawableSize(impl_->window, &width, &height);
}

void Window::ToggleFullscreen() {
    SDL_Window* w = impl_->window;
    if (!w) return;
    SDL_Rect& before = impl_->windowed;
    // Checked first because SDL's flags know nothing of a full screen made by hand. Otherwise a
    // second toggle would save the stretched size as the windowed one.
    if (impl_->coversDisplay) {
        impl_->coversDisplay = false;
        SDL_SetWindowBordered(w, SDL_TRUE);
        SDL_SetWindowSize(w, before.w, before.h);
        SDL_SetWindowPosition(w, before.x, before.y);
        return;
    }
    const bool full = SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    // A window already in SDL's full screen leaves it the same way, without asking about a window
    // manager.
    if (full || FullscreenIsLookedAfter(w)) {
        SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // Nobody to grant the request: a window without a border over the whole display.
    SDL_Rect display;
    // A failed index lookup is negative and falls back to display 0. If the bounds cannot be read,
    // the window is left as it was.
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(w), 0), &display) != 0) return;
    SDL_GetWindowPosition(w, &before.x, &before.y);
    SDL_GetWindowSize(w, &before.w, &before.h);
    SDL_SetWindowBordered(w, SDL_FALSE);
    SDL_SetWindowPosition(w, display.x, display.y);
    SDL_SetWindowSize(w, display.w, display.h);
    impl_->coversDisplay = true;
}

void Window::SetResizable(bool resizable) {
    if (impl_->window) SDL_SetWindowResizable(impl_->window, resizable ? SDL_TRUE : SDL_FALSE);
}

void Window::SetVsync(bool on) {
    // The swap interval belongs to the current GL context, which is why this has an effect only
    // after Open.
    if (impl_->window) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::KeepAwake(bool on) {
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

}  // namespace platform::render
