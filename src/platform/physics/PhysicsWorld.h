#pragma once
// The physics module: one Bullet world per game world. In each physics step
// (frame step 3) it brings colliders, bodies and joints up to date, moves
// kinematic bodies (and moved static colliders) to their transforms, runs one
// simulation step of exactly the step length, writes dynamic bodies back to
// their transforms (parents first) and calls OnContact for contacts that began
// in that step. Bullet stays inside this module's source.
#include "platform/core/Math.h"
#include "platform/core/Module.h"
#include "platform/physics/PhysicsSettings.h"

#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;

namespace platform {

class Collider;
class Joint;
class Rigidbody;
struct RaycastHit;

class PhysicsWorld : public Module {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings);
    ~PhysicsWorld() override;

    // The running world's module; null when there is none.
    static PhysicsWorld* Current();

    void PhysicsStep(float step) override;
    void ComponentRemoved(Component& c) override;
    void ShownChanged(GameObject& go, bool shown) override;
    void SceneUnloaded() override;

    // Builds what colliders, bodies and joints created or changed since the last step need.
    void Prepare();
    const PhysicsSettings& settings() const;
    Vector3 gravity() const;
    void SetGravity(const Vector3& g);
    // For benchmarks that compare against Bullet itself.
    btDiscreteDynamicsWorld& bulletWorld();

    // ---- for the physics components and Physics (not for game code) ----
    void Add(Rigidbody& body);
    void Add(Collider& collider);
    void Add(Joint& joint);
    Vector3 Velocity(const Rigidbody& body) const;
    void SetVelocity(Rigidbody& body, const Vector3& v);
    Vector3 AngularVelocity(const Rigidbody& body) const;
    void SetAngularVelocity(Rigidbody& body, const Vector3& w);
    Rigidbody* AttachedBody(const Collider& collider);
    bool JointBuilt(const Joint& joint) const;
    // radius 0 casts a ray. `all` collects every hit (nearest first); otherwise `first` gets the nearest.
    bool Cast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, int layerMask,
              RaycastHit* first, std::vector<RaycastHit>* all);
    // Every collider on a layer of `layerMask` that a sphere overlaps, each once.
    std::vector<Collider*> Overlap(const Vector3& centre, float radius, int layerMask);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
