/*
 * Converts between world space and screen pixels for a perspective camera, and builds the matching
 * view and projection matrices. The point conversions share a Frame, computed afresh from the
 * transform, screen size and field of view on each call, so nothing is cached between calls. Both
 * they and the projection take their angle from verticalFieldOfView, which keeps the two in
 * agreement.
 */
#include "platform/input/Camera.h"

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/data/Registry.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

ARCHERY_KIND(Camera) {
    kind.Field("fieldOfView", &Camera::fieldOfView)
        .Field("minHorizontalFieldOfView", &Camera::minHorizontalFieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor);
}

namespace {
// The camera's placement in double precision: conversions there and back stay
// well inside 1e-4 units even for points far across the arena.
struct Frame {
    // The three axes are unit vectors in world space, so a dot product with one of them gives a
    // distance along it.
    glm::dvec3 position, right, up, forward;
    double tanHalfFov, aspect, width, height;
};

Frame FrameOf(const Camera& cam) {
    const Transform& t = cam.transform();
    // Rotating by a quaternion that is not unit length would distort the axes and with them each
    // conversion.
    const glm::dquat q = glm::normalize(glm::dquat(t.rotation()));
    Frame f;
    f.position = glm::dvec3(t.position());
    f.right = q * glm::dvec3(1, 0, 0);
    f.up = q * glm::dvec3(0, 1, 0);
    f.forward = q * glm::dvec3(0, 0, 1);
    f.width = cam.pixelWidth();
    f.height = cam.pixelHeight();
    f.aspect = f.width / f.height;
    f.tanHalfFov = std::tan(glm::radians(static_cast<double>(cam.verticalFieldOfView())) / 2);
    return f;
}

// Smallest depth divided by, so a point in the camera's plane stays finite.
constexpr double kMinDepth = 1e-9;
}  // namespace

// An enabled camera tagged MainCamera wins and ends the search; otherwise the first enabled one
// met is used. Null when there is no world or no enabled camera.
Camera* Camera::main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    Camera* first = nullptr;
    Camera* tagged = nullptr;
    world->ForEachObjectOfType<Camera>([&](Camera* c) {
        if (!c->enabled) return true;
        if (c->gameObject().CompareTag("MainCamera")) {
            tagged = c;
            return false;
        }
        if (!first) first = c;
        return true;
    });
    return tagged ? tagged : first;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// Widens the vertical angle when the screen is too narrow for the minimum horizontal one. With
// fieldOfView 60 and a minimum of 90, aspect 0.5 needs 2 * atan(1 / 0.5), about 126.9 degrees,
// which is used; aspect 2 needs only about 53.1, so 60 stays.
float Camera::verticalFieldOfView() const {
    // A field of view outside (0, 180) has no perspective; keep it inside.
    const double vertical = std::clamp(static_cast<double>(fieldOfView), 1e-3, 179.999);
    const double a = aspect();
    // Written as !(a > 0) so that a NaN aspect, from a 0 by 0 screen, is caught as well.
    if (minHorizontalFieldOfView <= 0 || !(a > 0)) return static_cast<float>(vertical);
    const double minHorizontal = std::clamp(static_cast<double>(minHorizontalFieldOfView), 1e-3, 179.999);
    // tan(h/2) = aspect * tan(v/2): the vertical field that gives the horizontal one.
    const double needed = glm::degrees(2 * std::atan(std::tan(glm::radians(minHorizontal) / 2) / a));
    return static_cast<float>(std::clamp(std::max(vertical, needed), 1e-3, 179.999));
}

// x and y are pixels growing along the camera's right and up, and z is the depth along forward,
// not the straight distance. On an 800 by 600 screen, a point 5 units straight ahead gives (400,
// 300, 5). Behind the camera z is negative and x and y come out mirrored.
Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Frame f = FrameOf(*this);
    const glm::dvec3 d = glm::dvec3(world) - f.position;
    const double depth = glm::dot(d, f.forward);
    double div = std::fabs(depth) < kMinDepth ? (depth < 0 ? -kMinDepth : kMinDepth) : depth;
    const double nx = glm::dot(d, f.right) / (div * f.tanHalfFov * f.aspect);
    const double ny = glm::dot(d, f.up) / (div * f.tanHalfFov);
    return Vector3(static_cast<float>((nx + 1) * 0.5 * f.width), static_cast<float>((ny + 1) * 0.5 * f.height),
                   static_cast<float>(depth));
}

// Inverse of WorldToScreenPoint: z must hold a depth along forward. At depth 0 every pixel gives
// the camera's own position.
Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Frame f = FrameOf(*this);
    const double nx = 2.0 * screen.x / f.width - 1;
    const double ny = 2.0 * screen.y / f.height - 1;
    const double depth = screen.z;
    const glm::dvec3 p = f.position + depth * (f.forward + nx * f.tanHalfFov * f.aspect * f.right +
                                               ny * f.tanHalfFov * f.up);
    return Vector3(p);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    // The ray starts on the near plane, not at the eye, so it skips whatever lies closer than
    // that.
    const Vector3 nearPoint = ScreenToWorldPoint(Vector3(screen.x, screen.y, nearClipPlane));
    Ray r;
    r.origin = nearPoint;
    const Vector3 d = nearPoint - transform().position();
    // A zero near plane puts every point at the eye: fall back to the pixel's direction at depth 1.
    const Vector3 dir = glm::dot(d, d) > 1e-12f ? d : ScreenToWorldPoint(Vector3(screen.x, screen.y, 1)) - nearPoint;
    r.direction = glm::normalize(dir);
    return r;
}

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const Quaternion q = glm::normalize(t.rotation());
    const Vector3 r = q * Vector3(1, 0, 0), u = q * Vector3(0, 1, 0), fwd = q * Vector3(0, 0, 1);
    const Vector3 p = t.position();
    // Rows: right, up, -forward (glm is column-major: m[column][row]).
    Matrix4 m(1.f);
    // The third row is negated because view space looks down negative z while the transform's
    // forward is positive z.
    m[0][0] = r.x;    m[1][0] = r.y;    m[2][0] = r.z;
    m[0][1] = u.x;    m[1][1] = u.y;    m[2][1] = u.z;
    m[0][2] = -fwd.x; m[1][2] = -fwd.y; m[2][2] = -fwd.z;
    m[3][0] = -glm::dot(r, p);
    m[3][1] = -glm::dot(u, p);
    // Positive, unlike the two above, since this row's axis is already negated. An unrotated
    // camera at (0, 0, -10) stores -10, placing the world origin at view z -10, in front of it.
    m[3][2] = glm::dot(fwd, p);
    return m;
}

Matrix4 Camera::projectionMatrix() const {
    const float fov = verticalFieldOfView();
    // Near must stay above zero and far beyond near, or the perspective terms would divide by
    // zero.
    const float nearZ = std::max(nearClipPlane, 1e-5f);
    const float farZ = std::max(farClipPlane, nearZ * 1.0001f);
    return glm::perspective(glm::radians(fov), aspect(), nearZ, farZ);
}

}  // namespace platform
