#pragma once
// Small OpenGL helpers shared by the renderer's passes (render/ internal: the
// game never includes this). Shaders stay in the common subset of GLSL 3.30
// core and GLSL ES 3.00; only the version line differs on a phone.
#include "platform/core/Math.h"
#include "platform/render/GlApi.h"
#include "platform/render/Primitives.h"

#include <string>
#include <vector>

namespace platform::render {

// Compiles and links a program from a vertex and a fragment shader body
// (without the version line); 0 and a message when either fails.
GLuint LinkProgram(const char* vertexBody, const char* fragmentBody, std::string& error);

// A triangle mesh in GL buffers.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};
GpuMesh UploadMesh(const MeshData& mesh);
void FreeMesh(GpuMesh& mesh);

// One vertex of the batched, unlit geometry: screen widgets, glyphs, lines, particles.
struct BatchVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
    float ex = 0, ey = 0;  // where the point lies in its widget, 0..1 (for dissolve and shine)
};

// Collects unlit triangles and draws them in as few calls as the textures allow.
// Positions go through one matrix: pixels to clip space for the screen, the
// view-projection for the world.
class Batch {
public:
    // Colour: plain colour without the texture read, for wide areas (the sky); no material.
    enum class Mode { Texture = 0, Coverage = 1, Disc = 2, Colour = 3 };

    bool Init(std::string& error);
    void Free();
    void Begin(const Matrix4& toClip);
    // Picks the texture (0: plain colour) and how it is read; flushes on a change.
    void Use(GLuint texture, Mode mode);
    // Material factors of what follows (interface widgets with a MeshRenderer); flushes on a change.
    void Material(float dissolve, float shine);
    void Triangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c);
    // Four corners in order around the quad.
    void Quad(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c, const BatchVertex& d);
    void Flush();
    int drawCalls = 0;

private:
    // Each flush writes the next buffer of a ring: a software renderer must
    // finish every draw still reading a buffer before it can be written again.
    static constexpr int kRing = 24;
    GLuint program_ = 0, plain_ = 0, colour_ = 0, white_ = 0;
    GLint plainMatrix_ = -1, plainMode_ = -1, colourMatrix_ = -1;
    GLuint vao_[kRing] = {}, vbo_[kRing] = {};
    int next_ = 0;
    GLint uMatrix_ = -1, uTexture_ = -1, uMode_ = -1, uDissolve_ = -1, uShine_ = -1;
    float dissolve_ = 0, shine_ = 0;
    Matrix4 toClip_{1};
    GLuint texture_ = 0;
    Mode mode_ = Mode::Texture;
    std::vector<BatchVertex> vertices_;
};

inline BatchVertex Vtx(const Vector3& p, float u, float v, const Color& c, float ex = 0, float ey = 0) {
    return {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a, ex, ey};
}
inline BatchVertex Vtx(const Vector2& p, float u, float v, const Color& c, float ex = 0, float ey = 0) {
    return {p.x, p.y, 0, u, v, c.r, c.g, c.b, c.a, ex, ey};
}

}  // namespace platform::render
