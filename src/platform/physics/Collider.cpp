/*
 * Lists each collider kind's fields for the registry and ties colliders to the current physics
 * world, which is told of a collider on creation and asked for its body on every lookup.
 */
#include "platform/physics/Collider.h"

#include "platform/data/Registry.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

ARCHERY_ENUM(CapsuleCollider::Axis, {{"X", 0}, {"Y", 1}, {"Z", 2}});

ARCHERY_KIND(Collider) { kind.Field("center", &Collider::center); }
ARCHERY_KIND(BoxCollider) { kind.Base<Collider>().Field("size", &BoxCollider::size); }
ARCHERY_KIND(SphereCollider) { kind.Base<Collider>().Field("radius", &SphereCollider::radius); }
ARCHERY_KIND(CapsuleCollider) {
    kind.Base<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("axis", &CapsuleCollider::axis);
}

void Collider::OnCreate() {
    if (PhysicsWorld* pw = PhysicsWorld::Current()) pw->Add(*this);
}

// Null means either a static collider or no current physics world.
Rigidbody* Collider::attachedRigidbody() const {
    PhysicsWorld* pw = PhysicsWorld::Current();
    return pw ? pw->AttachedBody(*this) : nullptr;
}

}  // namespace platform
