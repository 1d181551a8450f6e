#pragma once
// Size of the screen (the window, or the headless frame) in pixels.
namespace platform {

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

}  // namespace platform
