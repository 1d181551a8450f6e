#pragma once
// Vector types shared by the engine and the game. Axes: +x right, +y up, +z forward.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <cstring>
#include <string>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// A colour with components in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// An 8-bit-per-channel colour, as some widgets store them.
struct Color32 {
    unsigned char r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color32&) const = default;
    Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

namespace math {
// Rotation from Euler angles in degrees: Ry(y) * Rx(x) * Rz(z).
Quaternion FromEuler(const Vector3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vector3 ToEuler(const Quaternion& q);
// Rotation that turns +z toward `forward`, keeping +y as near `up` as it can.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = {0, 1, 0});
// Too short to give a direction: a look along it leaves the turn as it was.
inline bool NoDirection(const Vector3& v) { return glm::dot(v, v) < 1e-12f; }
// The number in "general" format as the game writes numbers on screen (20, 12.5).
std::string FormatGeneral(double value);
// Bit-for-bit comparison, for kept results checked against what they came from:
// a nan equals itself, and -0 is not +0 (the sums that follow can tell them
// apart). (std::bit_cast is missing from the browser build's library.)
inline uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
// The same for whole values (vectors, quaternions, matrices, plain records).
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace math

}  // namespace platform
