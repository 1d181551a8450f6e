#pragma once
// The perspective camera: conversions between world points, screen pixels and
// rays, and the matrices the renderer draws with.
//
// Screen points are pixels of platform::Screen, origin bottom-left, y up; their
// z is the distance in front of the camera measured along its forward axis (not
// along the ray), so ScreenToWorldPoint((x, y, 10)) lies on the plane 10 units
// ahead. The camera looks along its object's +z with +y up; its scale is ignored.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// A half-line: every origin + direction × t for t >= 0. `direction` is unit length.
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    // Vertical field of view in degrees.
    float fieldOfView = 60;
    // The horizontal field never gets narrower than this (degrees): on a
    // screen taller than wide the vertical field widens instead, so what a
    // landscape screen frames (the archer and the enemies) stays in view in
    // portrait. 0 keeps the vertical field whatever the shape of the screen.
    float minHorizontalFieldOfView = 70;
    // Distances of the near and far clipping planes in front of the camera.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Colour the frame is cleared to.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    // The shown, enabled camera on an object tagged "MainCamera"; else the
    // first shown, enabled camera; null when there is none.
    static Camera* main();

    // Screen size in pixels and its width / height.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // The vertical field in degrees the camera really shows on this screen:
    // fieldOfView, widened where minHorizontalFieldOfView asks for it.
    float verticalFieldOfView() const;

    // (x, y) in pixels, z = distance in front of the camera (negative behind it).
    // A point in the camera's own plane (z = 0) maps far off-screen, never to NaN.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // The world point at pixel (x, y), `screen.z` units in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // The ray from the near plane through pixel (x, y); z of a Vector3 is ignored.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const { return ScreenPointToRay(Vector3(screen, 0)); }

    // World to OpenGL eye space. Our world has +z forward while OpenGL's eye
    // looks down -z, so this matrix also negates the camera's forward axis: its
    // determinant is -1. The picture on screen is not mirrored (x stays right,
    // y up, and a triangle's winding on screen is the winding the camera sees),
    // but a normal computed as cross(b - a, c - a) from a triangle that looks
    // counter-clockwise from outside points inward in our world; the renderer
    // must build outward normals accordingly.
    Matrix4 worldToCameraMatrix() const;
    // OpenGL perspective projection (clip z in [-w, w]) from
    // verticalFieldOfView(), aspect and the clipping planes.
    Matrix4 projectionMatrix() const;
    // projectionMatrix() × worldToCameraMatrix().
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
};

}  // namespace platform
