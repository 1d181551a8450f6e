#include "platform/render/Renderer.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Camera.h"
#include "platform/render/GlUtil.h"
#include "platform/render/GroundMesh.h"
#include "platform/render/Horizon.h"
#include "platform/render/Letterbox.h"
#include "platform/render/Passes.h"
#include "platform/render/Primitives.h"
#include "platform/render/ShadowPrint.h"
#include "platform/render/Textures.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "platform/ui/Canvas.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace platform::render {

namespace {

// The light is worked out at the vertices: on a software renderer every line of
// a fragment program is paid for at every pixel, while the shapes' vertices are
// few (the ground is a grid for it). INSTANCED takes each mesh's placement and
// colour from per-instance attributes: many copies of one shape go in one draw,
// their colour finished at the vertices too. TILED is the ground with its tiles'
// shades in the vertices (see GroundMesh), finished at the vertices as well.
constexpr const char* kMeshVertex = R"(
#if defined(INSTANCED) || defined(TILED)
#define FINISHED 1
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
#ifdef INSTANCED
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec3 uUnitHalf;
#endif
#ifdef TILED
layout(location = 2) in float aTile;
uniform vec4 uColor;
#endif
#ifdef FINISHED
out vec4 vColor;
#else
// What the surface's colour is multiplied by (sky, ground and sun), what is
// added to it (highlight and rim) and how much fog covers it.
out vec3 vLight;
out float vGloss;
out float vFog;
#endif
#ifdef EFFECTS
out vec3 vUnit;
#endif
#ifdef GROUND
out vec2 vGround;
out float vNear;
#endif
void main() {
#ifdef INSTANCED
    mat4 uModel = mat4(iModel0, iModel1, iModel2, iModel3);
    mat3 uNormalMatrix = mat3(iNormal0, iNormal1, iNormal2);
#endif
    vec4 world = uModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
#ifndef FLAT
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 toLight = -uLightDirection;
    vec3 fromEye = uEye - world.xyz;
    float distance = length(fromEye);
    vec3 toEye = fromEye / max(distance, 1e-4);
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + max(dot(n, toLight), 0.0) * uLightColor;
    float h = max(dot(n, normalize(toLight + toEye)), 0.0);
    float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4;
    float r = 1.0 - max(dot(n, toEye), 0.0);
    float gloss = (h8 * h8 * h8 + r * r * r) * 0.18;  // a highlight to the 24th power, a rim cubed
    float fog = clamp((distance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
#if defined(INSTANCED)
    vColor = vec4(mix(iColor.rgb * light + vec3(gloss), uFogColor, fog * fog), iColor.a);
#elif defined(TILED)
    float near = clamp(1.0 - (distance - TILE_FADE_FROM) / TILE_FADE_OVER, 0.0, 1.0);
    vColor = vec4(mix(uColor.rgb * (1.0 + aTile * 0.07 * near) * light + vec3(gloss), uFogColor, fog * fog), uColor.a);
#else
    vLight = light;
    vGloss = gloss;
    vFog = fog * fog;
#endif
#ifdef EFFECTS
    vUnit = aPosition / uUnitHalf;
#endif
#ifdef GROUND
    vGround = world.xz;
    // The tiles fade with distance, before they shrink below a pixel and shimmer.
    vNear = clamp(1.0 - (distance - TILE_FADE_FROM) / TILE_FADE_OVER, 0.0, 1.0);
#endif
#endif
}
)";

constexpr const char* kMeshFragment = R"(
#if defined(INSTANCED) || defined(TILED)
#define FINISHED 1
#endif
#ifdef FINISHED
in vec4 vColor;
#else
in vec3 vLight;
in float vGloss;
in float vFog;
uniform vec4 uColor;
uniform vec3 uFogColor;
#endif
#ifdef EFFECTS
in vec3 vUnit;
uniform float uDissolve;
uniform float uShine;
#endif
#ifdef GROUND
in vec2 vGround;
in float vNear;
#endif
layout(location = 0) out vec4 outColor;

// Variants (defined when the program is built): EFFECTS for dissolve and shine,
// GROUND for the ground's tiles worked out here (a ground not level and square
// to the world's axes), FLAT for shadows. One that may discard loses
// the early depth test, so most meshes take the plain one.
#ifdef EFFECTS
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float Noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x),
                   mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x),
                   mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
#endif

void main() {
#if defined(FLAT)
    outColor = uColor;
#elif defined(FINISHED)
    outColor = vColor;
#else
    vec3 base = uColor.rgb;
#ifdef EFFECTS
    if (uDissolve > 0.0) {
        float n = 0.65 * Noise(vUnit * 3.0) + 0.35 * Noise(vUnit * 7.0 + 11.0);
        float cut = mix(-0.02, 1.02, uDissolve);
        if (n < cut) discard;
        // A hot rim where the surface is about to burn away.
        base = mix(base, vec3(1.0, 0.55, 0.1), 1.0 - smoothstep(cut, cut + 0.06, n));
    }
#endif
#ifdef GROUND
    // Soft two-unit tiles on the ground: distances read at a glance when aiming.
    vec2 cell = floor(vGround * 0.5);
    base *= 1.0 + (mod(cell.x + cell.y, 2.0) - 0.5) * 0.07 * vNear;
#endif
    vec3 color = base * vLight + vec3(vGloss);
#ifdef EFFECTS
    if (uShine > 0.0 && uShine < 1.0) {
        float s = dot(vUnit, vec3(0.857, 0.514, 0.0));
        float band = 1.0 - smoothstep(0.0, 0.22, abs(s - mix(-1.6, 1.6, uShine)));
        color = mix(color, vec3(1.0, 0.98, 0.85), band * 0.85);
    }
#endif
    outColor = vec4(mix(color, uFogColor, vFog), uColor.a);
#endif
}
)";

// The main camera's view; without a camera a fixed one over the arena.
struct View {
    ViewInfo info;
    Vector3 skyTop{0.36f, 0.58f, 0.86f};
    Vector3 skyHorizon{0.80f, 0.88f, 0.95f};
    // The scene's Light, or a clear midday.
    Vector3 lightDirection = glm::normalize(Vector3(0.4f, -0.8f, 0.45f));
    Vector3 lightColor{0.95f, 0.9f, 0.82f};
    Vector3 ambientSky{0.52f, 0.58f, 0.68f};
    Vector3 ambientGround{0.30f, 0.27f, 0.24f};
};

View FindView(int width, int height) {
    View v;
    ViewInfo& i = v.info;
    i.width = width;
    i.height = height;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    float fov = 60;
    Quaternion rotation = math::FromEuler({10, 0, 0});
    i.eye = {0, 3, -8};
    if (const Camera* camera = Camera::main()) {
        i.viewProjection = camera->viewProjectionMatrix();
        i.eye = camera->transform().position();
        rotation = camera->transform().rotation();
        fov = camera->verticalFieldOfView();
        // The camera's background colour is the top of the sky; it pales toward the horizon.
        const Color& b = camera->backgroundColor;
        v.skyTop = {b.r, b.g, b.b};
        v.skyHorizon = glm::mix(v.skyTop, Vector3(1), 0.55f);
    } else {
        // Camera space keeps the world's axes here: +x right, +y up, +z forward.
        const Matrix4 cameraToWorld = glm::translate(Matrix4(1), i.eye) * glm::mat4_cast(rotation);
        i.viewProjection = glm::perspectiveLH_NO(glm::radians(fov), aspect, 0.3f, 1000.f) * glm::inverse(cameraToWorld);
    }
    if (const Light* light = Light::main()) {
        const Vector3 d = light->direction();
        // A light from below the horizon would cast its shadows up into the sky.
        if (d.y < -0.05f) v.lightDirection = d;
        v.lightColor = {light->color.r, light->color.g, light->color.b};
        v.ambientSky = {light->ambientSky.r, light->ambientSky.g, light->ambientSky.b};
        v.ambientGround = {light->ambientGround.r, light->ambientGround.g, light->ambientGround.b};
    }
    i.right = rotation * Vector3(1, 0, 0);
    i.up = rotation * Vector3(0, 1, 0);
    i.forward = rotation * Vector3(0, 0, 1);
    const float halfFov = glm::radians(std::clamp(fov, 1.f, 179.f)) * 0.5f;
    i.pixelsPerUnit = static_cast<float>(height) * 0.5f / std::tan(halfFov);
    return v;
}

// The world box a ground's unit box or plane fills when its placement keeps
// it level and square to the world's axes (its tiles then follow its cells);
// false otherwise.
bool LevelArea(const Matrix4& model, bool box, GroundArea& area) {
    const float scale = std::max({std::fabs(model[0][0]), std::fabs(model[1][1]), std::fabs(model[2][2])});
    const float slack = scale * 1e-5f;
    const bool square = std::fabs(model[0][1]) <= slack && std::fabs(model[0][2]) <= slack && std::fabs(model[1][0]) <= slack &&
                        std::fabs(model[1][2]) <= slack && std::fabs(model[2][0]) <= slack && std::fabs(model[2][1]) <= slack;
    if (!square || model[1][1] <= 0 || model[0][3] != 0 || model[1][3] != 0 || model[2][3] != 0 || model[3][3] != 1) return false;
    const Vector3 half = Vector3(std::fabs(model[0][0]), box ? model[1][1] : 0.f, std::fabs(model[2][2])) * 0.5f;
    const Vector3 centre(model[3]);
    // Tiles are counted in ints: a ground reaching a million units out keeps the grid.
    if (!(glm::length(centre) + glm::length(half) < 1e6f)) return false;
    area = {centre - half, centre + half};
    return true;
}

// Frustum planes (a, b, c, d with inside a·p + d >= 0) of a view-projection matrix.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& m) {
        const Matrix4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (Vector4& p : planes) p /= glm::length(Vector3(p));
    }
    bool Sees(const Vector3& centre, float radius) const {
        for (const Vector4& p : planes)
            if (glm::dot(Vector3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

// Round shapes with a smaller on-screen radius (pixels) take the coarse meshes,
// and the coarsest below the second figure (a far goblin's limbs). Spheres up
// to the third (the trees' crowns across the arena) take a middle one: its
// outline is still within a pixel of the round one.
constexpr float kLowDetailPixels = 14;
constexpr float kTinyDetailPixels = 5;
constexpr float kMidSpherePixels = 60;

// Cells along each side of the ground's top (a ground drawn with its tiles worked out per pixel).
constexpr int kGroundCells = 40;

// The tiles fade with distance, before they shrink below a pixel and shimmer:
// whole from the eye to the first figure, gone after the two added.
constexpr float kTileFadeFrom = 10, kTileFadeOver = 18;
// The ground's mesh is built for an eye; it serves while the eye stays this
// near, its tiles whole that much beyond where they fade out.
constexpr float kGroundEyeSlack = 2;

const Vector3 kClear{0.80f, 0.88f, 0.95f};

}  // namespace

// One build of the mesh program and where its uniforms are.
struct MeshProgram {
    GLuint id = 0;
    GLint model = -1, viewProjection = -1, normalMatrix = -1, unitHalf = -1, color = -1, light = -1, lightColor = -1,
          ambientSky = -1, ambientGround = -1, eye = -1, dissolve = -1, shine = -1, fogColor = -1, fogRange = -1;
    bool Build(const char* variant, std::string& error) {
        const std::string defines = variant + ("#define TILE_FADE_FROM " + std::to_string(kTileFadeFrom) +
                                               "\n#define TILE_FADE_OVER " + std::to_string(kTileFadeOver) + "\n");
        id = LinkProgram((defines + kMeshVertex).c_str(), (defines + kMeshFragment).c_str(), error);
        if (!id) return false;
        auto loc = [&](const char* n) { return glGetUniformLocation(id, n); };
        model = loc("uModel");
        viewProjection = loc("uViewProjection");
        normalMatrix = loc("uNormalMatrix");
        unitHalf = loc("uUnitHalf");
        color = loc("uColor");
        light = loc("uLightDirection");
        lightColor = loc("uLightColor");
        ambientSky = loc("uAmbientSky");
        ambientGround = loc("uAmbientGround");
        eye = loc("uEye");
        dissolve = loc("uDissolve");
        shine = loc("uShine");
        fogColor = loc("uFogColor");
        fogRange = loc("uFogRange");
        return true;
    }
    void Free() {
        if (id) glDeleteProgram(id);
        id = 0;
    }
};

struct Renderer::Impl {
    bool ready = false;
    // Plain lit meshes (one at a time, and many copies of one shape at once),
    // the ground (level and square to the axes, or not), meshes dissolving or
    // shining, and shadows.
    MeshProgram lit, litInstanced, tiled, ground, effects, flat;
    // Per-instance data of the frame's instanced draws: model matrix, normal matrix, colour.
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
    };
    std::vector<Instance> instances;
    GLuint instanceVbo = 0;
    // Round shapes come in three levels of detail (spheres in four): a shape a
    // few pixels across (a preview dot, a far head) needs few triangles, and on
    // a software renderer every triangle counts.
    GpuMesh box, plane, sphere, sphereMid, sphereLow, sphereTiny, cylinder, cylinderLow, cylinderTiny;
    // The ground's box or plane with its top cut into a grid, so the light and
    // fog worked out at its vertices follow the distance across it (a ground
    // turned off the world's axes, its tiles worked out per pixel).
    GpuMesh groundBox, groundPlane;
    // A level ground square to the axes in world space, its tiles in the
    // vertices, built for the eye at `tiledEye`.
    GpuMesh tiledGround;
    GroundArea tiledArea;
    Vector3 tiledEye{0};
    std::vector<GroundVertex> tiledVertices;
    std::vector<uint32_t> tiledIndices;
    std::map<int, GpuMesh> capsules;  // by straight half-length in twentieths of the radius, and detail
    // Shadows need only a rough outline, and only on the CPU.
    std::vector<Vector3> boxShadow = ShadowCorners(MakeBox()), planeShadow = ShadowCorners(MakePlane()),
                         sphereShadow = ShadowCorners(MakeSphere(8, 4)), cylinderShadow = ShadowCorners(MakeCylinder(8));
    std::map<int, std::vector<Vector3>> capsuleShadows;  // keyed as capsules
    Batch batch;
    Textures textures;
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    int fboWidth = 0, fboHeight = 0;
    bool offscreen = false;
    int outputWidth = 0, outputHeight = 0;  // the window's framebuffer, when set
    FrameStats stats;

    struct Item {
        const GpuMesh* mesh;
        const std::vector<Vector3>* shadow;  // the corners of a coarse shape: a print on the ground needs no detail
        Matrix4 model;
        Vector3 unitHalf;
        const MeshRenderer* source;
        float distance;
        const MeshProgram* program;
    };
    std::vector<Item> opaque, blended;
    // Every shadow of the frame, flattened on the CPU, goes to the GPU as one draw.
    GLuint shadowVao = 0, shadowVbo = 0, shadowIbo = 0;
    std::vector<Vector3> shadowPoints, shadowFlat, shadowHull;
    std::vector<uint32_t> shadowIndices;
    // Height of the ground that receives shadows (the top of the first shown plane or box
    // tagged "Ground"); none: no shadows.
    bool hasGround = false;
    float groundY = 0;

    ~Impl() {
        if (!ready) return;
        for (GpuMesh* g : {&box, &plane, &sphere, &sphereMid, &sphereLow, &sphereTiny, &cylinder, &cylinderLow, &cylinderTiny,
                           &groundBox, &groundPlane, &tiledGround})
            FreeMesh(*g);
        for (auto& [k, g] : capsules) FreeMesh(g);
        for (MeshProgram* p : {&lit, &litInstanced, &tiled, &ground, &effects, &flat}) p->Free();
        if (shadowVao) glDeleteVertexArrays(1, &shadowVao);
        for (GLuint b : {shadowVbo, shadowIbo, instanceVbo})
            if (b) glDeleteBuffers(1, &b);
        batch.Free();
        textures.Free();
        FreeTarget();
    }

    void FreeTarget() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (fboColor) glDeleteRenderbuffers(1, &fboColor);
        if (fboDepth) glDeleteRenderbuffers(1, &fboDepth);
        fbo = fboColor = fboDepth = 0;
    }

    bool MakeTarget(int w, int h, std::string& error) {
        FreeTarget();
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &fboColor);
        glBindRenderbuffer(GL_RENDERBUFFER, fboColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fboColor);
        glGenRenderbuffers(1, &fboDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, fboDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fboDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "cannot make an off-screen frame buffer";
            FreeTarget();
            return false;
        }
        fboWidth = w;
        fboHeight = h;
        return true;
    }

    void BindTarget(int w, int h) {
        if (offscreen && (w != fboWidth || h != fboHeight)) {
            std::string ignored;
            MakeTarget(w, h, ignored);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? fbo : 0);
        glDisable(GL_SCISSOR_TEST);
        if (offscreen || outputWidth <= 0 || outputHeight <= 0) {
            glViewport(0, 0, w, h);
            return;
        }
        // The whole screen scaled into the window; the bars black, the frame's
        // own clears kept inside the box.
        const Letterbox box = FitScreen(w, h, outputWidth, outputHeight);
        if (box.HasBars(outputWidth, outputHeight)) {
            glViewport(0, 0, outputWidth, outputHeight);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glScissor(box.x, box.y, box.width, box.height);
            glEnable(GL_SCISSOR_TEST);
        }
        glViewport(box.x, box.y, box.width, box.height);
    }

    // 0 full detail, 1 low, 2 tiny.
    const GpuMesh& Capsule(float halfStraight, int detail) {
        const int steps = std::clamp(static_cast<int>(std::lround(halfStraight * 20.f)), 0, 2000);
        const int key = steps * 3 + detail;
        auto it = capsules.find(key);
        if (it != capsules.end()) return it->second;
        const float h = static_cast<float>(steps) / 20.f;
        return capsules[key] = UploadMesh(detail == 2   ? MakeCapsule(h, 6, 2)
                                          : detail == 1 ? MakeCapsule(h, 10, 3)
                                                        : MakeCapsule(h, 24, 8));
    }

    // The tiled ground's mesh for this area and eye: the one last built while
    // the eye stays near where it was built for.
    const GpuMesh& TiledGround(const GroundArea& area, const Vector3& eye) {
        if (tiledGround.vao && area == tiledArea && glm::distance(eye, tiledEye) <= kGroundEyeSlack) return tiledGround;
        BuildGroundMesh(area, eye, kTileFadeFrom + kTileFadeOver + kGroundEyeSlack, tiledVertices, tiledIndices);
        tiledArea = area;
        tiledEye = eye;
        if (!tiledGround.vao) {
            glGenVertexArrays(1, &tiledGround.vao);
            glGenBuffers(1, &tiledGround.vbo);
            glGenBuffers(1, &tiledGround.ibo);
            glBindVertexArray(tiledGround.vao);
            glBindBuffer(GL_ARRAY_BUFFER, tiledGround.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, tiledGround.ibo);
            const auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GroundVertex), at(offsetof(GroundVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GroundVertex), at(offsetof(GroundVertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(GroundVertex), at(offsetof(GroundVertex, tile)));
        }
        glBindVertexArray(tiledGround.vao);
        glBindBuffer(GL_ARRAY_BUFFER, tiledGround.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(tiledVertices.size() * sizeof(GroundVertex)),
                     tiledVertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tiledIndices.size() * sizeof(uint32_t)),
                     tiledIndices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        tiledGround.count = static_cast<GLsizei>(tiledIndices.size());
        return tiledGround;
    }

    const std::vector<Vector3>& CapsuleShadow(float halfStraight) {
        const int steps = std::clamp(static_cast<int>(std::lround(halfStraight * 20.f)), 0, 2000);
        auto it = capsuleShadows.find(steps);
        if (it != capsuleShadows.end()) return it->second;
        return capsuleShadows[steps] = ShadowCorners(MakeCapsule(static_cast<float>(steps) / 20.f, 8, 2));
    }

    // The screen height (pixels) below which every view ray goes down: with a
    // ground under the camera the sky cannot show there. 0 without one.
    float SkyFloor(const View& view) const {
        if (!hasGround || view.info.eye.y <= groundY) return 0;
        const float h = static_cast<float>(view.info.height);
        // Two pixels lower, for the rounding at the horizon.
        return std::clamp((SkyBottom(view.info.viewProjection) + 1.f) * 0.5f * h - 2.f, 0.f, h);
    }

    // The sky's colour at a screen height: the camera's colour at the top, paler toward the bottom.
    Vector3 SkyAt(const View& view, float y) const {
        return glm::mix(view.skyHorizon, view.skyTop, y / static_cast<float>(std::max(view.info.height, 1)));
    }

    // Drawn first, over the clear, from `floor` up (below it the clear's colour
    // shows in what the ground leaves empty, the sky's colour there), neither
    // depth tested nor written: everything solid is drawn over it. A software
    // renderer pays less for the pixels the trees cover later than for a depth
    // test at every pixel of the sky, and its rasteriser threads fill the sky
    // while this thread collects the meshes.
    void DrawSky(const View& view, float floor) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        const float w = static_cast<float>(view.info.width), h = static_cast<float>(view.info.height);
        batch.Begin(glm::ortho(0.f, w, 0.f, h, -1.f, 1.f));
        batch.Use(0, Batch::Mode::Colour);
        if (floor >= h) return;
        const Color top{view.skyTop.x, view.skyTop.y, view.skyTop.z, 1};
        const Vector3 f = SkyAt(view, floor);
        const Color low{f.x, f.y, f.z, 1};
        constexpr float kFar = -1;  // at the far plane under this projection, where the sky is
        batch.Quad(Vtx(Vector3(0, floor, kFar), 0, 0, low), Vtx(Vector3(w, floor, kFar), 0, 0, low),
                   Vtx(Vector3(w, h, kFar), 0, 0, top), Vtx(Vector3(0, h, kFar), 0, 0, top));
        batch.Flush();
    }

    // Whether a mesh is drawn as a shape of the world (shown, not burnt away,
    // not the material of interface widgets inside a canvas).
    static bool Drawn(const MeshRenderer& mr) {
        return mr.enabled && mr.color.a > 0.f && mr.dissolve < 1.f && !mr.gameObject().GetComponentInParent<Canvas>();
    }

    // The ground that receives the shadows (and hides the sky below the horizon):
    // the first drawn plane or box tagged "Ground", wherever it is seen.
    void FindGround(const std::vector<MeshRenderer*>& meshes) {
        hasGround = false;
        for (const MeshRenderer* mr : meshes) {
            if (!(mr->shape == MeshRenderer::Shape::Plane || mr->shape == MeshRenderer::Shape::Box) ||
                !mr->gameObject().CompareTag("Ground") || !Drawn(*mr))
                continue;
            hasGround = true;
            const float top = mr->shape == MeshRenderer::Shape::Box ? mr->size.y * 0.5f : 0.f;
            groundY = mr->transform().TransformPoint(mr->center + Vector3(0, top, 0)).y;
            return;
        }
    }

    void CollectMeshes(const std::vector<MeshRenderer*>& meshes, const View& view) {
        opaque.clear();
        blended.clear();
        bool tiledTaken = false;
        const Frustum frustum(view.info.viewProjection);
        for (const MeshRenderer* mr : meshes) {
            if (!Drawn(*mr)) continue;
            const Matrix4 object = mr->transform().localToWorldMatrix();
            const float scale = std::max({glm::length(Vector3(object[0])), glm::length(Vector3(object[1])),
                                          glm::length(Vector3(object[2]))});
            const Vector3 centre = Vector3(object * Vector4(mr->center, 1));
            if (!frustum.Sees(centre, glm::length(mr->HalfExtents()) * scale)) {
                ++stats.culled;
                continue;
            }
            const bool isGround = mr->gameObject().CompareTag("Ground");
            Item item{nullptr, nullptr, {}, Vector3(1), mr, glm::length(centre - view.info.eye), &lit};
            const float depth = std::max(glm::dot(centre - view.info.eye, view.info.forward), 0.1f);
            const float pixels = mr->radius * scale * view.info.pixelsPerUnit / depth;
            const int detail = pixels < kTinyDetailPixels ? 2 : pixels < kLowDetailPixels ? 1 : 0;
            Matrix4 shape(1);
            switch (mr->shape) {
                case MeshRenderer::Shape::Box:
                    item.mesh = isGround ? &groundBox : &box;
                    item.shadow = &boxShadow;
                    shape = glm::scale(Matrix4(1), mr->size);
                    item.unitHalf = Vector3(0.5f);
                    break;
                case MeshRenderer::Shape::Plane:
                    item.mesh = isGround ? &groundPlane : &plane;
                    item.shadow = &planeShadow;
                    shape = glm::scale(Matrix4(1), Vector3(mr->size.x, 1, mr->size.z));
                    item.unitHalf = Vector3(0.5f);
                    break;
                case MeshRenderer::Shape::Sphere:
                    item.mesh = detail == 2 ? &sphereTiny : detail == 1 ? &sphereLow : pixels < kMidSpherePixels ? &sphereMid : &sphere;
                    item.shadow = &sphereShadow;
                    shape = glm::scale(Matrix4(1), Vector3(mr->radius));
                    break;
                case MeshRenderer::Shape::Cylinder:
                    item.mesh = detail == 2 ? &cylinderTiny : detail == 1 ? &cylinderLow : &cylinder;
                    item.shadow = &cylinderShadow;
                    shape = glm::scale(Matrix4(1), Vector3(mr->radius, mr->height * 0.5f, mr->radius));
                    break;
                case MeshRenderer::Shape::Capsule: {
                    if (!(mr->radius > 0)) continue;
                    const float half = std::max(mr->height * 0.5f - mr->radius, 0.f) / mr->radius;
                    item.mesh = &Capsule(half, detail);
                    item.shadow = &CapsuleShadow(half);
                    shape = glm::scale(Matrix4(1), Vector3(mr->radius));
                    item.unitHalf = Vector3(1, 1 + half, 1);
                    break;
                }
            }
            item.model = object * glm::translate(Matrix4(1), mr->center) * shape;
            // A flattened shape has no inverse for its normals: nothing to draw.
            if (std::fabs(glm::determinant(glm::mat3(item.model))) < 1e-12f) continue;
            const bool effect = mr->dissolve > 0 || (mr->shine > 0 && mr->shine < 1);
            item.program = effect ? &effects : isGround ? &ground : &lit;
            // One ground a frame has the mesh kept for it; any other takes the grid.
            GroundArea area;
            if (isGround && !effect && !tiledTaken && LevelArea(item.model, mr->shape == MeshRenderer::Shape::Box, area)) {
                item.mesh = &TiledGround(area, view.info.eye);
                item.model = Matrix4(1);  // built in world space
                item.program = &tiled;
                tiledTaken = true;
            }
            (mr->color.a < 1.f ? blended : opaque).push_back(item);
        }
        // Solid ones near to far, so the depth test turns away what they hide before it is shaded.
        std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });
        std::sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    }

    // Per frame: what every mesh program shares.
    void SetView(const MeshProgram& p, const View& view) {
        glUseProgram(p.id);
        glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(view.info.viewProjection));
        glUniform3fv(p.light, 1, glm::value_ptr(view.lightDirection));
        glUniform3fv(p.lightColor, 1, glm::value_ptr(view.lightColor));
        glUniform3fv(p.ambientSky, 1, glm::value_ptr(view.ambientSky));
        glUniform3fv(p.ambientGround, 1, glm::value_ptr(view.ambientGround));
        glUniform3fv(p.eye, 1, glm::value_ptr(view.info.eye));
        glUniform3fv(p.fogColor, 1, glm::value_ptr(view.skyHorizon));
        glUniform2f(p.fogRange, 40.f, 160.f);
    }

    // The solid meshes: a ground with its tiles in the vertices first, handed
    // straight to a software renderer's rasteriser threads (they fill its
    // pixels while this thread works through the figures' vertices); then plain
    // lit ones grouped by shape (and by a mirrored transform's winding) into
    // instanced draws, nearest group first, each near to far inside; then the
    // effects and a ground with its tiles per pixel (the depth test spares it
    // the pixels already covered).
    void DrawOpaque(const View& view) {
        std::vector<Item> grounds, rest;
        for (const Item& it : opaque)
            if (it.program == &tiled) grounds.push_back(it);
        if (!grounds.empty()) {
            DrawMeshList(view, grounds);
            glFlush();
        }
        SetView(litInstanced, view);
        struct Group {
            const GpuMesh* mesh;
            bool mirrored;
            std::vector<const Item*> items;
        };
        std::vector<Group> groups;
        for (const Item& it : opaque) {
            if (it.program == &tiled) continue;
            if (it.program != &lit) {
                rest.push_back(it);
                continue;
            }
            const bool mirrored = glm::determinant(glm::mat3(it.model)) < 0;
            auto g = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& x) { return x.mesh == it.mesh && x.mirrored == mirrored; });
            if (g == groups.end()) {
                groups.push_back({it.mesh, mirrored, {}});
                g = groups.end() - 1;
            }
            g->items.push_back(&it);
        }
        instances.clear();
        for (const Group& g : groups)
            for (const Item* it : g.items) {
                Instance in;
                const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(it->model)));
                std::copy_n(glm::value_ptr(it->model), 16, in.model);
                std::copy_n(glm::value_ptr(normal), 9, in.normal);
                const Color& c = it->source->color;
                in.color[0] = c.r;
                in.color[1] = c.g;
                in.color[2] = c.b;
                in.color[3] = std::clamp(c.a, 0.f, 1.f);
                instances.push_back(in);
            }
        if (!instances.empty()) {
            if (!instanceVbo) glGenBuffers(1, &instanceVbo);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                         GL_STREAM_DRAW);
            glUseProgram(litInstanced.id);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            size_t first = 0;
            for (const Group& g : groups) {
                glBindVertexArray(g.mesh->vao);
                glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
                const auto at = [&](size_t offset) {
                    return reinterpret_cast<void*>(first * sizeof(Instance) + offset);
                };
                for (int k = 0; k < 4; ++k) {
                    glEnableVertexAttribArray(2 + k);
                    glVertexAttribPointer(2 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, model) + 16 * k));
                    glVertexAttribDivisor(2 + k, 1);
                }
                for (int k = 0; k < 3; ++k) {
                    glEnableVertexAttribArray(6 + k);
                    glVertexAttribPointer(6 + k, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, normal) + 12 * k));
                    glVertexAttribDivisor(6 + k, 1);
                }
                glEnableVertexAttribArray(9);
                glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
                glVertexAttribDivisor(9, 1);
                // The meshes wind clockwise as the camera sees their outside; a mirrored transform turns that over.
                glFrontFace(g.mirrored ? GL_CCW : GL_CW);
                glDrawElementsInstanced(GL_TRIANGLES, g.mesh->count, GL_UNSIGNED_INT, nullptr,
                                        static_cast<GLsizei>(g.items.size()));
                // The mesh's own array is drawn one at a time elsewhere (shadows excepted): leave it as it was.
                for (int k = 2; k <= 9; ++k) glDisableVertexAttribArray(k);
                ++stats.drawCalls;
                stats.meshes += static_cast<int>(g.items.size());
                first += g.items.size();
            }
            glBindVertexArray(0);
            glDisable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
        }
        DrawMeshList(view, rest);
    }

    void DrawMeshList(const View& view, const std::vector<Item>& items) {
        for (const MeshProgram* p : {&lit, &tiled, &ground, &effects}) SetView(*p, view);
        const MeshProgram* current = nullptr;
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        for (const Item& it : items) {
            const MeshProgram& p = *it.program;
            if (&p != current) {
                glUseProgram(p.id);
                current = &p;
            }
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(it.model)));
            // The meshes wind clockwise as the camera sees their outside; a mirrored transform turns that over.
            glFrontFace(glm::determinant(glm::mat3(it.model)) < 0 ? GL_CCW : GL_CW);
            glUniformMatrix4fv(p.model, 1, GL_FALSE, glm::value_ptr(it.model));
            glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
            glUniform3fv(p.unitHalf, 1, glm::value_ptr(it.unitHalf));
            const Color& c = it.source->color;
            glUniform4f(p.color, c.r, c.g, c.b, std::clamp(c.a, 0.f, 1.f));
            if (&p == &effects) {
                glUniform1f(p.dissolve, std::clamp(it.source->dissolve, 0.f, 1.f));
                glUniform1f(p.shine, it.source->shine);
            }
            glBindVertexArray(it.mesh->vao);
            glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            ++stats.meshes;
        }
        glBindVertexArray(0);
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    }

    // Every solid mesh above the ground flattened onto it along the light: a
    // soft dark print that grounds the figures. The stencil darkens each pixel
    // once. Flattened on the CPU into one buffer: one draw for all of them.
    void DrawShadows(const View& view) {
        if (!hasGround) return;
        const Vector3 L = view.lightDirection;
        Matrix4 flatten(1);
        flatten[1] = Vector4(-L.x / L.y, 0, -L.z / L.y, 0);
        // A little above the ground, over paths and marks laid flat on it.
        const float h = groundY + 0.02f;
        flatten[3] = Vector4(L.x / L.y * h, h, L.z / L.y * h, 1);
        shadowPoints.clear();
        shadowIndices.clear();
        for (const Item& it : opaque) {
            const MeshRenderer& mr = *it.source;
            if (mr.shape == MeshRenderer::Shape::Plane || mr.dissolve > 0 || mr.gameObject().CompareTag("Ground")) continue;
            // Below the ground, or lying flat on it (a path, a mark): no shadow.
            const Vector3 centre(it.model * Vector4(0, 0, 0, 1));
            const float up = glm::length(Vector3(it.model[1])) * it.unitHalf.y;
            if (centre.y < groundY || (centre.y - groundY < 0.05f && up < 0.05f)) continue;
            const Matrix4 toGround = flatten * it.model;
            shadowFlat.clear();
            for (const Vector3& p : *it.shadow) shadowFlat.emplace_back(toGround * Vector4(p, 1));
            AppendConvexPrint(shadowFlat, shadowPoints, shadowIndices, shadowHull);
        }
        DropCoveredPrints(shadowPoints, shadowIndices);
        if (shadowIndices.empty()) return;
        if (!shadowVao) {
            glGenVertexArrays(1, &shadowVao);
            glGenBuffers(1, &shadowVbo);
            glGenBuffers(1, &shadowIbo);
            glBindVertexArray(shadowVao);
            glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shadowIbo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
            glVertexAttrib3f(1, 0, 1, 0);
        }
        glBindVertexArray(shadowVao);
        glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowPoints.size() * sizeof(Vector3)), shadowPoints.data(),
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowIndices.size() * sizeof(uint32_t)),
                     shadowIndices.data(), GL_STREAM_DRAW);
        glUseProgram(flat.id);
        glUniformMatrix4fv(flat.viewProjection, 1, GL_FALSE, glm::value_ptr(view.info.viewProjection));
        glUniform4f(flat.color, 0.02f, 0.04f, 0.0f, 0.32f);
        const Matrix4 identity(1.f);
        glUniformMatrix4fv(flat.model, 1, GL_FALSE, glm::value_ptr(identity));
        glUniformMatrix3fv(flat.normalMatrix, 1, GL_FALSE, glm::value_ptr(glm::mat3(1.f)));
        glUniform3f(flat.unitHalf, 1, 1, 1);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, 0, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(shadowIndices.size()), GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        glBindVertexArray(0);
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    void Clear(const Vector3& colour) {
        glClearColor(colour.x, colour.y, colour.z, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    void Draw(const World& world, int w, int h) {
        const View view = FindView(w, h);
        batch.drawCalls = 0;
        const std::vector<MeshRenderer*> meshes = world.FindObjectsOfType<MeshRenderer>();
        FindGround(meshes);
        const float skyFloor = SkyFloor(view);
        Clear(skyFloor > 0 ? SkyAt(view, skyFloor) : kClear);
        DrawSky(view, skyFloor);
        glFlush();
        CollectMeshes(meshes, view);

        // Solid geometry: meshes, then line strings, depth tested and written.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        DrawOpaque(view);
        // A software renderer rasterises on its own threads once the commands
        // are handed over: the solid meshes go now, and those threads draw
        // them while this one flattens the shadows and lays out the interface.
        glFlush();
        DrawShadows(view);
        glDepthMask(GL_TRUE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        DrawLines(world, view.info, batch);

        // See-through things over them, far to near, depth tested but not written.
        glDepthMask(GL_FALSE);
        DrawMeshList(view, blended);
        DrawParticles(world, view.info, batch);

        // Floating texts stay readable in front of the bodies they belong to.
        glDisable(GL_DEPTH_TEST);
        DrawWorldCanvases(world, view.info, batch, textures);
        DrawBloodOverlay(world, view.info, batch, textures);
        DrawScreenCanvases(world, view.info, batch, textures);
        glDepthMask(GL_TRUE);
        stats.drawCalls += batch.drawCalls;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Init(std::string& error) {
    Impl& m = *impl_;
    if (!m.lit.Build("", error) || !m.litInstanced.Build("#define INSTANCED 1\n", error) ||
        !m.tiled.Build("#define TILED 1\n", error) || !m.ground.Build("#define GROUND 1\n", error) ||
        !m.effects.Build("#define EFFECTS 1\n", error) || !m.flat.Build("#define FLAT 1\n", error) || !m.batch.Init(error)) {
        for (MeshProgram* p : {&m.lit, &m.litInstanced, &m.tiled, &m.ground, &m.effects, &m.flat}) p->Free();
        return false;
    }
    m.box = UploadMesh(MakeBox());
    m.plane = UploadMesh(MakePlane());
    // Two-unit cells on an 80-unit arena floor.
    m.groundBox = UploadMesh(MakeBox(kGroundCells));
    m.groundPlane = UploadMesh(MakePlane(kGroundCells));
    m.sphere = UploadMesh(MakeSphere(24, 16));
    m.sphereMid = UploadMesh(MakeSphere(20, 12));
    m.sphereLow = UploadMesh(MakeSphere(10, 6));
    m.sphereTiny = UploadMesh(MakeSphere(6, 4));
    m.cylinder = UploadMesh(MakeCylinder(24));
    m.cylinderLow = UploadMesh(MakeCylinder(10));
    m.cylinderTiny = UploadMesh(MakeCylinder(6));
    m.ready = true;
    return true;
}

void Renderer::SetOutputSize(int width, int height) {
    impl_->outputWidth = width;
    impl_->outputHeight = height;
}

bool Renderer::UseOffscreen(std::string& error) {
    if (!impl_->MakeTarget(Screen::width(), Screen::height(), error)) return false;
    impl_->offscreen = true;
    return true;
}

void Renderer::Render() {
    Impl& m = *impl_;
    if (!m.ready) return;
    m.stats = {};
    const int w = Screen::width(), h = Screen::height();
    m.BindTarget(w, h);
    if (const World* world = World::CurrentOrNull()) m.Draw(*world, w, h);
    else m.Clear(kClear);
}

void Renderer::RenderClearOnly() {
    Impl& m = *impl_;
    if (!m.ready) return;
    m.stats = {};
    m.BindTarget(Screen::width(), Screen::height());
    m.Clear(kClear);
}

void Renderer::Finish() { glFinish(); }

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& m = *impl_;
    if (!m.ready) return false;
    width = Screen::width();
    height = Screen::height();
    if (!m.offscreen && m.outputWidth > 0 && m.outputHeight > 0) {
        width = m.outputWidth;
        height = m.outputHeight;
    }
    // Only this read's own faults count; an earlier one is reported, not blamed on it.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        Debug::LogWarning("OpenGL error " + std::to_string(e) + " before reading the frame");
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.offscreen ? m.fbo : 0);
    if (!m.offscreen) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run bottom-up; image files top-down. The frame is opaque whatever blending left in alpha.
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row, rgba.data() + static_cast<size_t>(y) * row);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
}

const FrameStats& Renderer::stats() const { return impl_->stats; }


}  // namespace platform::render
