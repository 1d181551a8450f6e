/*
 * Builds shader programs, uploads static meshes, and collects loose triangles into as few draw
 * calls as their state allows. In a Batch, Begin, Use and Material set the state, Triangle and
 * Quad gather vertices in memory, and Flush uploads and draws them. A change of state flushes
 * first, so vertices are drawn with the state they were added under, and the caller must Flush
 * once more after the last ones. Flush picks one of three programs that Init builds from a single
 * fragment source with different defines. A current GL context is needed throughout.
 */
#include "platform/render/GlUtil.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform::render {

namespace {

// The shaders keep to the common subset of GLSL 3.30 and ES 3.00; only the first line differs.
#ifdef __EMSCRIPTEN__
constexpr const char* kVersion = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
// GLSL wants #version ahead of everything else, so Compile puts this first and the defines of a
// variant go at the head of the body.
constexpr const char* kVersion = "#version 330 core\nprecision highp float;\n";
#endif

GLuint Compile(GLenum type, const char* body, std::string& error) {
    const GLuint s = glCreateShader(type);
    const char* parts[] = {kVersion, body};
    // GL joins the two strings; null lengths mean both end in a zero byte.
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("a shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Locations 0 to 3 must match the attribute pointers set in Batch::Init.
constexpr const char* kBatchVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aEffect;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec2 vEffect;
void main() {
    vUv = aUv;
    vColor = aColor;
    vEffect = aEffect;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// PLAIN builds it without the material effects and the round dots: nothing in
// it discards, so the depth test can turn fragments away before shading.
// COLOUR builds it for wide untextured areas (the sky): no texture read, which
// a software renderer pays for at every pixel. Small widgets keep the plain
// one: a change of program between them costs more than the read.
constexpr const char* kBatchFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vEffect;
uniform sampler2D uTexture;
uniform int uMode;
uniform float uDissolve;
uniform float uShine;
layout(location = 0) out vec4 outColor;

#ifndef PLAIN
float Hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float Noise(vec2 x) {
    vec2 i = floor(x);
    vec2 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), f.x), f.y);
}

// Dissolve and shine of interface widgets, over the widget's own 0..1 square.
vec4 Material(vec4 c) {
    if (uDissolve > 0.0) {
        float n = 0.65 * Noise(vEffect * 6.0) + 0.35 * Noise(vEffect * 14.0 + 7.0);
        float cut = mix(-0.02, 1.02, uDissolve);
        if (n < cut) discard;
        c.rgb = mix(c.rgb, vec3(1.0, 0.55, 0.1), 1.0 - smoothstep(cut, cut + 0.06, n));
    }
    if (uShine > 0.0 && uShine < 1.0) {
        float s = (vEffect.x + vEffect.y * 0.5) / 1.5;
        float band = 1.0 - smoothstep(0.0, 0.12, abs(s - mix(-0.15, 1.15, uShine)));
        c.rgb = mix(c.rgb, vec3(1.0, 0.98, 0.85), band * 0.8);
    }
    return c;
}
#else
vec4 Material(vec4 c) { return c; }
#endif

void main() {
#ifdef COLOUR
    outColor = vColor;
#else
#ifndef PLAIN
    if (uMode == 2) {
        // A soft round dot on a quad whose corners have uv (0, 0) .. (1, 1).
        float r = length(vUv * 2.0 - 1.0);
        float a = 1.0 - smoothstep(0.75, 1.0, r);
        if (a <= 0.0) discard;
        outColor = vec4(vColor.rgb, vColor.a * a);
        return;
    }
#endif
    vec4 t = texture(uTexture, vUv);
    outColor = Material(uMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t);
#endif
}
)";

}  // namespace

// Returns 0 with `error` filled in when a stage fails, having deleted the shaders and program made
// so far; the caller owns the program otherwise.
GLuint LinkProgram(const char* vertexBody, const char* fragmentBody, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, error);
    if (!vs) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // This just marks them: GL keeps an attached shader until its program is deleted, so nothing
    // has to be cleaned up later.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("the shaders do not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GpuMesh UploadMesh(const MeshData& m) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    // The index buffer binding is stored in the vertex array, so it has to be made while that is
    // bound, and must not be undone before the array is unbound.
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

void FreeMesh(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    // Zeroed names make a second call do nothing.
    g = {};
}

bool Batch::Init(std::string& error) {
    program_ = LinkProgram(kBatchVertex, kBatchFragment, error);
    if (!program_) return false;
    // The define precedes the shared source, and Compile still puts the version line ahead of
    // both.
    plain_ = LinkProgram(kBatchVertex, (std::string("#define PLAIN 1\n") + kBatchFragment).c_str(), error);
    if (plain_) colour_ = LinkProgram(kBatchVertex, (std::string("#define PLAIN 1\n#define COLOUR 1\n") + kBatchFragment).c_str(), error);
    if (!plain_ || !colour_) {
        // All or nothing: whichever programs were built are deleted, and zeroed so that Free does
        // not delete them again.
        for (GLuint* p : {&program_, &plain_, &colour_}) {
            if (*p) glDeleteProgram(*p);
            *p = 0;
        }
        return false;
    }
    uMatrix_ = glGetUniformLocation(program_, "uMatrix");
    uTexture_ = glGetUniformLocation(program_, "uTexture");
    uMode_ = glGetUniformLocation(program_, "uMode");
    uDissolve_ = glGetUniformLocation(program_, "uDissolve");
    uShine_ = glGetUniformLocation(program_, "uShine");
    // Locations belong to one linked program, so each variant needs its own. The COLOUR variant
    // reads neither texture nor mode, which leaves just its matrix.
    plainMatrix_ = glGetUniformLocation(plain_, "uMatrix");
    plainMode_ = glGetUniformLocation(plain_, "uMode");
    colourMatrix_ = glGetUniformLocation(colour_, "uMatrix");
    glUseProgram(plain_);
    // A sampler's unit is stored in the program and glUniform acts on the one in use, so this is
    // set once per program that reads a texture. Unit 0 is the one Flush binds to.
    glUniform1i(glGetUniformLocation(plain_, "uTexture"), 0);
    // Several buffers used in turn, so that Flush does not refill the one the GPU may still be
    // drawing from.
    glGenVertexArrays(kRing, vao_);
    glGenBuffers(kRing, vbo_);
    for (int i = 0; i < kRing; ++i) {
        glBindVertexArray(vao_[i]);
        // Bound before the pointers below, because glVertexAttribPointer records the buffer bound
        // at the time. The buffer needs no storage yet.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_[i]);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(offsetof(BatchVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(offsetof(BatchVertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(offsetof(BatchVertex, r)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(offsetof(BatchVertex, ex)));
    }
    glBindVertexArray(0);
    // Stands in for texture 0: multiplying by white leaves the vertex colour as it is.
    const uint32_t whitePixel = 0xffffffffu;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &whitePixel);
    // The default minifying filter expects mipmaps; without them this one-level texture would be
    // incomplete and not read as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glUseProgram(program_);
    glUniform1i(uTexture_, 0);
    return true;
}

void Batch::Free() {
    if (program_) glDeleteProgram(program_);
    if (plain_) glDeleteProgram(plain_);
    if (colour_) glDeleteProgram(colour_);
    plain_ = colour_ = 0;
    // The names of a ring are generated in one call, so the first speaks for the rest.
    if (vao_[0]) glDeleteVertexArrays(kRing, vao_);
    if (vbo_[0]) glDeleteBuffers(kRing, vbo_);
    if (white_) glDeleteTextures(1, &white_);
    program_ = white_ = 0;
    for (int i = 0; i < kRing; ++i) vao_[i] = vbo_[i] = 0;
}

// Leftover vertices are drawn under the old matrix before it is replaced. Texture and mode carry
// over from earlier use, so callers set them with Use.
void Batch::Begin(const Matrix4& toClip) {
    Flush();
    toClip_ = toClip;
    dissolve_ = shine_ = 0;
}

void Batch::Use(GLuint texture, Mode mode) {
    // Skipping unchanged state is what lets consecutive shapes share one draw call.
    if (texture == texture_ && mode == mode_) return;
    Flush();
    texture_ = texture;
    mode_ = mode;
}

void Batch::Material(float dissolve, float shine) {
    // std::clamp passes NaN through, and NaN never equals itself, so the comparison below would
    // flush on every call. Shine is not clamped: the shader treats values outside the open range 0
    // to 1 as off.
    dissolve = std::clamp(std::isnan(dissolve) ? 0.f : dissolve, 0.f, 1.f);
    if (std::isnan(shine)) shine = 0;
    if (dissolve == dissolve_ && shine == shine_) return;
    Flush();
    dissolve_ = dissolve;
    shine_ = shine;
}

void Batch::Triangle(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c) {
    vertices_.insert(vertices_.end(), {a, b, c});
}

// Corners go round the edge in order; the quad is split along a to c. There is no index buffer, so
// a and c are stored twice.
void Batch::Quad(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c, const BatchVertex& d) {
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void Batch::Flush() {
    // Lets the state setters call this freely, without empty draws or a wrong drawCalls count.
    if (vertices_.empty()) return;
    // The same picture either way: the full program only adds what is switched on.
    const bool plain = mode_ != Mode::Disc && dissolve_ == 0 && !(shine_ > 0 && shine_ < 1);
    // Tested first: this program writes the vertex colour as it is, so texture, dissolve and shine
    // have no effect in this mode.
    if (mode_ == Mode::Colour) {
        glUseProgram(colour_);
        glUniformMatrix4fv(colourMatrix_, 1, GL_FALSE, glm::value_ptr(toClip_));
    } else if (plain) {
        glUseProgram(plain_);
        glUniformMatrix4fv(plainMatrix_, 1, GL_FALSE, glm::value_ptr(toClip_));
        glUniform1i(plainMode_, static_cast<int>(mode_));
    } else {
        glUseProgram(program_);
        glUniformMatrix4fv(uMatrix_, 1, GL_FALSE, glm::value_ptr(toClip_));
        // The number goes to the shader unchanged, which compares it with 1 (red channel as
        // coverage) and 2 (round dot). Renumbering Mode means changing the shader too.
        glUniform1i(uMode_, static_cast<int>(mode_));
        glUniform1f(uDissolve_, dissolve_);
        glUniform1f(uShine_, shine_);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_ ? texture_ : white_);
    glBindVertexArray(vao_[next_]);
    // The vertex array does not remember this binding, and glBufferData writes to whatever is
    // bound here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_[next_]);
    next_ = (next_ + 1) % kRing;
    // Replaces the whole storage at the size needed; a pending draw keeps the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(BatchVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    ++drawCalls;
    // Keeps the vector's capacity, so later batches seldom allocate.
    vertices_.clear();
}

}  // namespace platform::render
