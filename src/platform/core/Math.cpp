#include "platform/core/Math.h"

#include <cmath>
#include <cstdio>

namespace platform::math {

namespace {
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0) r += 360.f;
    if (r >= 360.f) r -= 360.f;
    // -0 and tiny negatives that rounded to 360 read as 0.
    if (r > 359.9999f) r = 0.f;
    return r;
}
}  // namespace

Quaternion FromEuler(const Vector3& d) {
    const Quaternion qx = glm::angleAxis(glm::radians(d.x), Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(glm::radians(d.y), Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(glm::radians(d.z), Vector3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vector3 ToEuler(const Quaternion& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row]. With R = Ry Rx Rz: r12 = -sin x.
    const float r12 = m[2][1];
    float x, y, z;
    if (std::fabs(r12) < 0.99999f) {
        x = std::asin(-r12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        x = r12 < 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return Quaternion(1, 0, 0, 0);
    const Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking straight along `up`: any right vector will do; pick a stable one.
        r = glm::cross(std::fabs(f.z) < 0.9f ? Vector3(0, 0, 1) : Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

std::string FormatGeneral(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", value);
    return buf;
}

}  // namespace platform::math
