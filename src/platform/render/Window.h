#pragma once
// The desktop window and its OpenGL 3.3 core context (SDL2). Events come out in
// the game's terms: screen pixels with the origin bottom-left, the mouse as
// finger 0 and real touches as fingers 1, 2, ...
#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::render {

struct WindowOptions {
    std::string title = "Archery Arena";
    int width = 1280;
    int height = 720;
    bool hidden = false;     // screenshots and benchmarks draw off screen
    bool resizable = true;
};

struct WindowEvent {
    enum class Kind { Quit, Press, Move, Release, Cancel, Hover, Key, Resized };
    enum class Key { None, Fullscreen, Screenshot };
    Kind kind = Kind::Quit;
    int finger = 0;          // Press, Move, Release, Cancel
    float x = 0, y = 0;      // screen pixels, origin bottom-left
    Key key = Key::None;     // Key
};

// A point in window coordinates (origin top-left, y down, in window points) as
// screen pixels of the GL framebuffer (origin bottom-left, y up).
Vector2 WindowPointToScreen(float x, float y, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

// Several moves of one finger between two frames become its last one: the game
// takes one event per finger per frame, and a drag must not lag behind the
// mouse. Presses, releases and other fingers' events keep their order.
void CoalesceMoves(std::vector<WindowEvent>& events);

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its GL context current; false with a message
    // (no display, no GL 3.3) and nothing left open.
    bool Open(const WindowOptions& options, std::string& error);
    bool IsOpen() const;
    // Every event since the last call.
    void PollEvents(std::vector<WindowEvent>& out);
    void Swap();
    // Size of the GL framebuffer in pixels (the screen size the game sees).
    void DrawableSize(int& width, int& height) const;
    // Full screen on the window's display and back (the window manager's full
    // screen; without a window manager, as on a bare X server, a borderless
    // window over the whole display, and back to where the window was).
    void ToggleFullscreen();
    void SetResizable(bool resizable);
    // Waits for the display's refresh on Swap (true) or not.
    void SetVsync(bool on);
    // Keeps the screen from blanking while the game runs (true) or lets it (false).
    static void KeepAwake(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::render
