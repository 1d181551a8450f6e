#pragma once
// Collision shapes. A collider belongs to the body on its own object or, when
// there is none, to the nearest ancestor's body; without any it is static
// (it still follows its transform when moved). Colliders of hidden objects, or
// switched off (enabled = false, noticed at the next physics step), take no
// part. Destroy(collider) removes it.
// The object's world scale is read when the collider (or its body) is built,
// and the shape is built again at the next physics step when that scale changes.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Rigidbody;
namespace detail {
struct ColliderState;
struct PhysicsAccess;
}  // namespace detail

enum class ColliderType { Box, Sphere, Capsule };

class Collider : public Component {
public:
    Vector3 center{0, 0, 0};  // middle of the shape, in the object's local space

    virtual ColliderType type() const = 0;
    // The body this collider moves with (its own object's or an ancestor's); null when static.
    Rigidbody* attachedRigidbody() const;

    void OnCreate() override;

private:
    friend struct detail::PhysicsAccess;
    detail::ColliderState* state_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};  // full edge lengths, local units
    ColliderType type() const override { return ColliderType::Box; }
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // local units (the largest axis of the world scale applies)
    ColliderType type() const override { return ColliderType::Sphere; }
};

class CapsuleCollider : public Collider {
public:
    enum class Axis { X, Y, Z };
    float radius = 0.5f;
    float height = 2;  // end to end, caps included (never less than 2 × radius)
    Axis axis = Axis::Y;
    ColliderType type() const override { return ColliderType::Capsule; }
};

}  // namespace platform
