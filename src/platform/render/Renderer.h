#pragma once
// Draws the running world: the meshes of shown objects seen from the main
// camera, then the interface on top. It is an engine module (frame step 10)
// added only by the windowed and screenshot modes; nothing in the game knows
// it. Needs a current OpenGL 3.3 core context (see Window).
#include "platform/core/Module.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::render {

struct FrameStats {
    int meshes = 0;     // meshes drawn
    int culled = 0;     // meshes outside the view, skipped
    int drawCalls = 0;  // GL draw calls of the frame
};

class Renderer : public Module {
public:
    Renderer();
    ~Renderer() override;

    // Compiles the shaders and builds the primitive meshes; false with a message.
    bool Init(std::string& error);
    // Draws frames into an off-screen buffer of the screen's size instead of
    // the window (screenshots, benchmarks).
    bool UseOffscreen(std::string& error);

    // The window's framebuffer size, which may differ from the screen the game
    // sees (full screen, a resized window): the whole frame is scaled into it,
    // centred, with black bars where the shapes differ (see Letterbox). 0 x 0
    // (the default) draws at the screen size.
    void SetOutputSize(int width, int height);

    // Module: draws World::Current() at Screen::width() x Screen::height().
    void Render() override;
    // Only clears the frame: the baseline the benchmark compares against.
    void RenderClearOnly();
    // Waits until GL has finished every command given (benchmarks time whole frames).
    void Finish();
    // Reads the frame last drawn as RGBA rows from the top down.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    const FrameStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::render
