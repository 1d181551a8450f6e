#pragma once
// A physics body. Dynamic bodies are moved by the simulation and write their
// world pose back to their transform after every step (also inside a
// hierarchy); kinematic ones follow their transform. The body's shape is made
// of the colliders on its object and on descendants that have no body of their
// own. Field changes (isKinematic, mass, drag, ...) take effect at the next
// physics step.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

namespace detail {
struct BodyState;
struct PhysicsAccess;
}  // namespace detail

// How AddForce applies its vector.
enum class ForceMode {
    Force,           // newtons, spread over the next physics step (Δv = F / mass × step)
    Impulse,         // newton-seconds, at once (Δv = I / mass)
    Acceleration,    // units/s², over the next step, whatever the mass
    VelocityChange,  // units/s, at once, whatever the mass
};

enum class CollisionDetectionMode {
    Discrete,    // tested at the end of each step: fine for slow or large bodies
    Continuous,  // swept between steps: small fast bodies (arrows) never pass through thin parts
};

class Rigidbody : public Component {
public:
    float mass = 1;            // kilograms (> 0)
    float drag = 0;            // linear damping per second: speed shrinks by exp(-drag × t)
    float angularDrag = 0.05f; // the same for turning
    bool useGravity = true;
    bool isKinematic = false;  // follows its transform instead of the simulation; switch it any time
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    // World velocity in units per second. Setting it has no effect on a kinematic body.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // World angular velocity in radians per second.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    // Pushes the body's centre of mass; ignored while the body is kinematic.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    void OnCreate() override;

private:
    friend struct detail::PhysicsAccess;
    detail::BodyState* state_ = nullptr;
    // Kept here while the body is not in the simulation (not built yet, or hidden).
    Vector3 velocity_{0, 0, 0};
    Vector3 angularVelocity_{0, 0, 0};
    // Force and acceleration (as force) waiting for the next step.
    Vector3 pendingForce_{0, 0, 0};
};

}  // namespace platform
