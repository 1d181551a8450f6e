/*
 * Registers the body's fields by name and passes velocity calls to the current PhysicsWorld,
 * falling back on the component's own fields when there is none. Continuous forces gather in
 * `pendingForce_`, while impulses change the velocity at once.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/data/Registry.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

ARCHERY_ENUM(CollisionDetectionMode, {{"Discrete", 0}, {"Continuous", 1}});

ARCHERY_KIND(Rigidbody) {
    kind.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode);
}

void Rigidbody::OnCreate() {
    if (PhysicsWorld* pw = PhysicsWorld::Current()) pw->Add(*this);
}

Vector3 Rigidbody::velocity() const {
    const PhysicsWorld* pw = PhysicsWorld::Current();
    return pw ? pw->Velocity(*this) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    // Ignored because a kinematic body's velocity follows from how its transform moves.
    if (isKinematic) return;
    if (PhysicsWorld* pw = PhysicsWorld::Current()) pw->SetVelocity(*this, v);
    else velocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const {
    const PhysicsWorld* pw = PhysicsWorld::Current();
    return pw ? pw->AngularVelocity(*this) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (isKinematic) return;
    if (PhysicsWorld* pw = PhysicsWorld::Current()) pw->SetAngularVelocity(*this, w);
    else angularVelocity_ = w;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;
    // A mass the simulation cannot use is replaced there the same way (see PhysicsWorld).
    const float m = mass > 1e-4f ? mass : 1e-4f;
    // With mass 2 and a force of 10, Acceleration queues 20, which the mass later divides back to
    // 10; Impulse adds 5 to the velocity and VelocityChange adds 10. The floor on `m` keeps a zero
    // mass from dividing by zero.
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingForce_ += force * m; break;
        // Starts from the current velocity, so several impulses within one step add up.
        case ForceMode::Impulse: SetVelocity(velocity() + force / m); break;
        case ForceMode::VelocityChange: SetVelocity(velocity() + force); break;
    }
}

}  // namespace platform
