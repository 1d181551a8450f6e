#pragma once
// The renderer's passes after the meshes (render/ internal). Each reads the
// model of its kind from the world and draws through the batch.
#include "platform/core/Math.h"

namespace platform {
class World;
}

namespace platform::render {

class Batch;
class Textures;

// What the passes need of the main camera.
struct ViewInfo {
    Matrix4 viewProjection{1};
    Vector3 eye{0, 0, 0};
    Vector3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    int width = 1, height = 1;  // screen pixels
    // Screen pixels per world unit at `distance` in front of the camera.
    float pixelsPerUnit = 1;  // at distance 1
};

// Line strings (the bow string): camera-facing ribbons, depth tested.
void DrawLines(const World& world, const ViewInfo& view, Batch& batch);
// Live particles as soft round dots, blended over the scene.
void DrawParticles(const World& world, const ViewInfo& view, Batch& batch);
// World-space canvases (floating numbers, the headshot text), turned to face the camera.
void DrawWorldCanvases(const World& world, const ViewInfo& view, Batch& batch, Textures& textures);
// The camera's blood overlay over the whole screen.
void DrawBloodOverlay(const World& world, const ViewInfo& view, Batch& batch, Textures& textures);
// Screen canvases back to front: panels, images with their fill, texts.
void DrawScreenCanvases(const World& world, const ViewInfo& view, Batch& batch, Textures& textures);

}  // namespace platform::render
