#pragma once
// Game and real clocks of the running world.
namespace platform {

class Time {
public:
    // Game seconds of this frame (real × time scale); the physics step length inside OnPhysicsStep.
    static float deltaTime();
    // Real seconds of this frame.
    static float unscaledDeltaTime();
    // Game seconds since the world started.
    static double time();
    // Real seconds since the world started.
    static double realtimeSinceStartup();
    // 1 runs normally; 0 stops game time, physics and game-time waits.
    static float timeScale();
    static void SetTimeScale(float scale);
    // Length of one physics step (0.02 s).
    static float fixedDeltaTime();
    // Frames completed since the world started.
    static long long frameCount();
};

}  // namespace platform
