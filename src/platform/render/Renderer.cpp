#include "platform/render/Renderer.h"

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Camera.h"
#include "platform/render/GlApi.h"
#include "platform/render/Primitives.h"
#include "platform/scene/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace platform::render {

namespace {

// The shaders stay in the common subset of GLSL 3.30 core and GLSL ES 3.00:
// only this first line differs on a phone.
constexpr const char* kVersion = "#version 330 core\nprecision highp float;\n";

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uUnitHalf;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vUnit;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUnit = aPosition / uUnitHalf;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vUnit;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uEye;
uniform float uDissolve;
uniform float uShine;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
layout(location = 0) out vec4 outColor;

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

void main() {
    vec3 base = uColor.rgb;
    if (uDissolve > 0.0) {
        float n = 0.65 * Noise(vUnit * 3.0) + 0.35 * Noise(vUnit * 7.0 + 11.0);
        float cut = mix(-0.02, 1.02, uDissolve);
        if (n < cut) discard;
        // A hot rim where the surface is about to burn away.
        base = mix(base, vec3(1.0, 0.55, 0.1), 1.0 - smoothstep(cut, cut + 0.06, n));
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toLight = -uLightDirection;
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 ambient = mix(vec3(0.30, 0.27, 0.24), vec3(0.52, 0.58, 0.68), n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uEye - vWorld);
    float spec = pow(max(dot(n, normalize(toLight + toEye)), 0.0), 24.0) * 0.18;
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.18;
    vec3 color = base * (ambient + diffuse * vec3(0.95, 0.9, 0.82)) + vec3(spec + rim);
    if (uShine > 0.0 && uShine < 1.0) {
        float s = dot(vUnit, vec3(0.857, 0.514, 0.0));
        float band = 1.0 - smoothstep(0.0, 0.22, abs(s - mix(-1.6, 1.6, uShine)));
        color = mix(color, vec3(1.0, 0.98, 0.85), band * 0.85);
    }
    float fog = clamp((length(uEye - vWorld) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    outColor = vec4(mix(color, uFogColor, fog * fog), uColor.a);
}
)";

// Screen-space quads: panels, images, glyphs, the sky.
constexpr const char* kFlatVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFlatFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uAlphaOnly;
layout(location = 0) out vec4 outColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    outColor = uAlphaOnly == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

GLuint Compile(GLenum type, const char* body, std::string& error) {
    const GLuint s = glCreateShader(type);
    const char* parts[] = {kVersion, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

GpuMesh Upload(const MeshData& m) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
    return g;
}

void Free(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g = {};
}

struct FlatVertex {
    float x, y, u, v, r, g, b, a;
};

// The main camera's view; without a camera a fixed one over the arena.
struct View {
    Matrix4 viewProjection{1};
    Vector3 eye{0, 3, -8};
    Vector3 skyTop{0.36f, 0.58f, 0.86f};
    Vector3 skyHorizon{0.80f, 0.88f, 0.95f};
};

View FindView(float aspect) {
    View v;
    if (const Camera* camera = Camera::main()) {
        v.viewProjection = camera->viewProjectionMatrix();
        v.eye = camera->transform().position();
        // The camera's background colour is the top of the sky; it pales toward the horizon.
        const Color& b = camera->backgroundColor;
        v.skyTop = {b.r, b.g, b.b};
        v.skyHorizon = glm::mix(v.skyTop, Vector3(1), 0.55f);
        return v;
    }
    const Quaternion rotation = math::FromEuler({10, 0, 0});
    // Camera space keeps the world's axes here: +x right, +y up, +z forward.
    const Matrix4 cameraToWorld = glm::translate(Matrix4(1), v.eye) * glm::mat4_cast(rotation);
    v.viewProjection = glm::perspectiveLH_NO(glm::radians(60.f), aspect, 0.3f, 1000.f) * glm::inverse(cameraToWorld);
    return v;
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

const Vector3 kLightDirection = glm::normalize(Vector3(0.4f, -0.8f, 0.45f));
const Vector3 kClear{0.80f, 0.88f, 0.95f};

}  // namespace

struct Renderer::Impl {
    bool ready = false;
    GLuint meshProgram = 0, flatProgram = 0;
    struct {
        GLint model, viewProjection, normalMatrix, unitHalf, color, light, eye, dissolve, shine, fogColor, fogRange;
    } mu{};
    struct {
        GLint screen, texture, alphaOnly;
    } fu{};
    GpuMesh box, plane, sphere, cylinder;
    std::map<int, GpuMesh> capsules;  // by straight half-length in twentieths of the radius
    GLuint flatVao = 0, flatVbo = 0;
    GLuint white = 0;
    std::vector<FlatVertex> flat;
    GLuint flatTexture = 0;
    int flatAlphaOnly = 0;
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    int fboWidth = 0, fboHeight = 0;
    bool offscreen = false;
    FrameStats stats;

    struct Item {
        const GpuMesh* mesh;
        Matrix4 model;
        Vector3 unitHalf;
        const MeshRenderer* source;
        float distance;
    };
    std::vector<Item> opaque, blended;

    ~Impl() {
        if (!ready) return;
        for (GpuMesh* g : {&box, &plane, &sphere, &cylinder}) Free(*g);
        for (auto& [k, g] : capsules) Free(g);
        glDeleteProgram(meshProgram);
        glDeleteProgram(flatProgram);
        glDeleteVertexArrays(1, &flatVao);
        glDeleteBuffers(1, &flatVbo);
        glDeleteTextures(1, &white);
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
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth);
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
        glViewport(0, 0, w, h);
    }

    const GpuMesh& Capsule(float halfStraight) {
        const int key = std::clamp(static_cast<int>(std::lround(halfStraight * 20.f)), 0, 2000);
        auto it = capsules.find(key);
        if (it != capsules.end()) return it->second;
        return capsules[key] = Upload(MakeCapsule(static_cast<float>(key) / 20.f, 24, 8));
    }

    // ---- screen-space quads ----
    void FlatUse(GLuint texture, int alphaOnly) {
        if (texture == flatTexture && alphaOnly == flatAlphaOnly) return;
        FlatFlush();
        flatTexture = texture;
        flatAlphaOnly = alphaOnly;
    }
    void FlatQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c0,
                  const Color& c1) {
        // c0 colours the bottom edge, c1 the top.
        const FlatVertex a{x0, y0, u0, v0, c0.r, c0.g, c0.b, c0.a}, b{x1, y0, u1, v0, c0.r, c0.g, c0.b, c0.a};
        const FlatVertex c{x1, y1, u1, v1, c1.r, c1.g, c1.b, c1.a}, d{x0, y1, u0, v1, c1.r, c1.g, c1.b, c1.a};
        flat.insert(flat.end(), {a, b, c, a, c, d});
    }
    void FlatFlush() {
        if (flat.empty()) return;
        glUseProgram(flatProgram);
        glUniform2f(fu.screen, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        glUniform1i(fu.alphaOnly, flatAlphaOnly);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, flatTexture ? flatTexture : white);
        glBindVertexArray(flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flat.size() * sizeof(FlatVertex)), flat.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(flat.size()));
        ++stats.drawCalls;
        flat.clear();
    }

    void DrawSky(const View& view, int w, int h) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        FlatUse(0, 0);
        const Color top{view.skyTop.x, view.skyTop.y, view.skyTop.z, 1};
        const Color low{view.skyHorizon.x, view.skyHorizon.y, view.skyHorizon.z, 1};
        FlatQuad(0, 0, static_cast<float>(w), static_cast<float>(h), 0, 0, 1, 1, low, top);
        FlatFlush();
    }

    void CollectMeshes(const World& world, const View& view) {
        opaque.clear();
        blended.clear();
        const Frustum frustum(view.viewProjection);
        for (const MeshRenderer* mr : world.FindObjectsOfType<MeshRenderer>()) {
            if (!mr->enabled || mr->color.a <= 0.f || mr->dissolve >= 1.f) continue;
            const Matrix4 object = mr->transform().localToWorldMatrix();
            const float scale = std::max({glm::length(Vector3(object[0])), glm::length(Vector3(object[1])),
                                          glm::length(Vector3(object[2]))});
            const Vector3 centre = Vector3(object * Vector4(mr->center, 1));
            if (!frustum.Sees(centre, glm::length(mr->HalfExtents()) * scale)) {
                ++stats.culled;
                continue;
            }
            Item item{nullptr, {}, Vector3(1), mr, glm::length(centre - view.eye)};
            Matrix4 shape(1);
            switch (mr->shape) {
                case MeshRenderer::Shape::Box:
                    item.mesh = &box;
                    shape = glm::scale(Matrix4(1), mr->size);
                    item.unitHalf = Vector3(0.5f);
                    break;
                case MeshRenderer::Shape::Plane:
                    item.mesh = &plane;
                    shape = glm::scale(Matrix4(1), Vector3(mr->size.x, 1, mr->size.z));
                    item.unitHalf = Vector3(0.5f);
                    break;
                case MeshRenderer::Shape::Sphere:
                    item.mesh = &sphere;
                    shape = glm::scale(Matrix4(1), Vector3(mr->radius));
                    break;
                case MeshRenderer::Shape::Cylinder:
                    item.mesh = &cylinder;
                    shape = glm::scale(Matrix4(1), Vector3(mr->radius, mr->height * 0.5f, mr->radius));
                    break;
                case MeshRenderer::Shape::Capsule: {
                    if (mr->radius <= 0) continue;
                    const float half = std::max(mr->height * 0.5f - mr->radius, 0.f) / mr->radius;
                    item.mesh = &Capsule(half);
                    shape = glm::scale(Matrix4(1), Vector3(mr->radius));
                    item.unitHalf = Vector3(1, 1 + half, 1);
                    break;
                }
            }
            item.model = object * glm::translate(Matrix4(1), mr->center) * shape;
            (mr->color.a < 1.f ? blended : opaque).push_back(item);
        }
        std::sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    }

    void DrawMeshes(const View& view) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glUseProgram(meshProgram);
        glUniformMatrix4fv(mu.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
        glUniform3fv(mu.light, 1, glm::value_ptr(kLightDirection));
        glUniform3fv(mu.eye, 1, glm::value_ptr(view.eye));
        glUniform3fv(mu.fogColor, 1, glm::value_ptr(view.skyHorizon));
        glUniform2f(mu.fogRange, 40.f, 160.f);
        auto draw = [&](const Item& it) {
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(it.model)));
            // A mirrored transform turns the winding inside out.
            glFrontFace(glm::determinant(glm::mat3(it.model)) < 0 ? GL_CCW : GL_CW);
            glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(it.model));
            glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
            glUniform3fv(mu.unitHalf, 1, glm::value_ptr(it.unitHalf));
            const Color& c = it.source->color;
            glUniform4f(mu.color, c.r, c.g, c.b, c.a);
            glUniform1f(mu.dissolve, std::clamp(it.source->dissolve, 0.f, 1.f));
            glUniform1f(mu.shine, it.source->shine);
            glBindVertexArray(it.mesh->vao);
            glDrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
            ++stats.meshes;
        };
        for (const Item& it : opaque) draw(it);
        if (!blended.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            for (const Item& it : blended) draw(it);
            glDepthMask(GL_TRUE);
        }
        glBindVertexArray(0);
        glDisable(GL_CULL_FACE);
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Init(std::string& error) {
    Impl& m = *impl_;
    m.meshProgram = Link(kMeshVertex, kMeshFragment, error);
    if (!m.meshProgram) return false;
    m.flatProgram = Link(kFlatVertex, kFlatFragment, error);
    if (!m.flatProgram) {
        glDeleteProgram(m.meshProgram);
        return false;
    }
    auto mloc = [&](const char* n) { return glGetUniformLocation(m.meshProgram, n); };
    m.mu = {mloc("uModel"), mloc("uViewProjection"), mloc("uNormalMatrix"), mloc("uUnitHalf"), mloc("uColor"),
            mloc("uLightDirection"), mloc("uEye"), mloc("uDissolve"), mloc("uShine"), mloc("uFogColor"),
            mloc("uFogRange")};
    m.fu = {glGetUniformLocation(m.flatProgram, "uScreen"), glGetUniformLocation(m.flatProgram, "uTexture"),
            glGetUniformLocation(m.flatProgram, "uAlphaOnly")};
    m.box = Upload(MakeBox());
    m.plane = Upload(MakePlane());
    m.sphere = Upload(MakeSphere(24, 16));
    m.cylinder = Upload(MakeCylinder(24));

    glGenVertexArrays(1, &m.flatVao);
    glBindVertexArray(m.flatVao);
    glGenBuffers(1, &m.flatVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.flatVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, r)));
    glBindVertexArray(0);

    const uint32_t whitePixel = 0xffffffffu;
    glGenTextures(1, &m.white);
    glBindTexture(GL_TEXTURE_2D, m.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glUseProgram(m.flatProgram);
    glUniform1i(m.fu.texture, 0);
    m.ready = true;
    return true;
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
    glClearColor(kClear.x, kClear.y, kClear.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const World* world = World::CurrentOrNull();
    if (!world) return;
    const View view = FindView(static_cast<float>(w) / static_cast<float>(h));
    m.DrawSky(view, w, h);
    m.CollectMeshes(*world, view);
    m.DrawMeshes(view);
}

void Renderer::RenderClearOnly() {
    Impl& m = *impl_;
    if (!m.ready) return;
    m.stats = {};
    m.BindTarget(Screen::width(), Screen::height());
    glClearColor(kClear.x, kClear.y, kClear.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& m = *impl_;
    if (!m.ready) return false;
    width = Screen::width();
    height = Screen::height();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.offscreen ? m.fbo : 0);
    if (!m.offscreen) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run bottom-up; image files top-down.
    rgba.resize(raw.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + static_cast<size_t>(height - 1 - y) * row, row, rgba.data() + static_cast<size_t>(y) * row);
    return glGetError() == GL_NO_ERROR;
}

const FrameStats& Renderer::stats() const { return impl_->stats; }

void Renderer::ComponentRemoved(Component&) {}
void Renderer::SceneUnloaded() {}

}  // namespace platform::render
