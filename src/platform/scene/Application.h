#pragma once
// The application as the game sees it: the frame rate it asks for and its
// request to quit. Windowed play honours both; headless and scripted runs
// keep their fixed frame time and frame count.
namespace platform {

class Application {
public:
    // Frames per second the window aims at; 0 or less asks for the default (60).
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // The frame rate the window limits itself to: targetFrameRate(), or 60 for the default.
    static int EffectiveFrameRate();

    // Asks the application to end after this frame (windowed play closes its window).
    static void Quit();
    static bool isQuitting();
};

}  // namespace platform
