/*
 * Ties each collider, body and joint component to a record holding its Bullet objects, and runs
 * the physics step over those records. Add makes a record, points the component at it and marks
 * it; the Bullet side is built later, when Resolve works through the marks from PhysicsStep or
 * Prepare. Until then a component has a record but perhaps no body, so the accessors test for
 * both. Velocity therefore has two homes, the component's own field and the built Bullet body, and
 * the getters choose between them.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/Engine.h"

#include <algorithm>

namespace platform {

namespace {
// Not owned: the world constructed last, until that same world is destroyed.
PhysicsWorld* gCurrent = nullptr;
}  // namespace

// Constraints go before the bodies they refer to, and everything leaves `world` while that member
// is still alive. Clearing each component's state keeps one that outlives this world from pointing
// at a freed record.
PhysicsWorld::Impl::~Impl() {
    for (auto& js : joints) {
        RemoveConstraint(*js);
        Access::State(*js->j) = nullptr;
    }
    for (auto& b : bodies) {
        if (b->body) world.removeRigidBody(b->body.get());
        Access::State(*b->rb) = nullptr;
    }
    for (auto& cs : colliders) {
        if (cs->object) world.removeCollisionObject(cs->object.get());
        Access::State(*cs->c) = nullptr;
    }
}

// ---------------------------------------------------------------- building

void PhysicsWorld::Impl::Resolve() {
    if (!dirtyColliders.empty() || !dirtyBodies.empty()) {
        // Swapped out so that marks made while resolving land in a fresh list rather than the one
        // being walked. Clearing `dirty` before the work lets an item be marked again meanwhile.
        // The body list is taken only after the collider loop, so bodies marked there are rebuilt
        // in this same call.
        std::vector<ColliderState*> cols;
        cols.swap(dirtyColliders);
        for (ColliderState* cs : cols) {
            cs->dirty = false;
            ResolveCollider(*cs);
        }
        std::vector<BodyState*> bods;
        bods.swap(dirtyBodies);
        for (BodyState* b : bods) {
            b->dirty = false;
            Rebuild(*b);
        }
    }
    // After the bodies, since a constraint needs them built.
    if (jointsPending) BuildJoints();
    if (orderDirty) SortOrder();
}

// ====================================================================== PhysicsWorld

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) { gCurrent = this; }

PhysicsWorld::~PhysicsWorld() {
    impl_.reset();
    // Destroying an older world must not hide a newer one that has already taken its place.
    if (gCurrent == this) gCurrent = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return gCurrent; }

const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }
Vector3 PhysicsWorld::gravity() const { return Gl(impl_->world.getGravity()); }
btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }

void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->world.setGravity(Bt(g));
    for (auto& b : impl_->bodies)
        if (b->body && !b->kinematic) b->body->activate(true);
}

void PhysicsWorld::Prepare() { impl_->Resolve(); }

void PhysicsWorld::PhysicsStep(float step) {
    Impl& m = *impl_;
    m.lastStep = step;
    // Checked before Resolve, so whatever is marked here is built for this step and not the next.
    m.CheckColliders();
    m.Resolve();
    m.SyncBodies();
    m.SyncJoints();
    // One step of exactly `step`: the world's clock already cut game time into steps.
    // With every body asleep only the broadphase's own upkeep is done, as the
    // step would do it, so pairs found later come in the same order.
    if (m.world.AnyAwake()) m.world.stepSimulation(step, 0);
    else m.broadphase.calculateOverlappingPairs(&m.dispatcher);
    // Sweeps correct poses before WriteBack copies them to the transforms, and contacts come last
    // so that OnContact handlers see the positions this step produced.
    m.SweepFastBodies();
    m.WriteBack();
    m.DispatchContacts();
}

void PhysicsWorld::Add(Rigidbody& rb) {
    Impl& m = *impl_;
    if (Access::State(rb)) return;
    auto b = std::make_unique<BodyState>();
    b->rb = &rb;
    // Taken before the push_back below, so it equals the slot the record will get; SwapRemove
    // relies on that.
    b->index = m.bodies.size();
    Access::State(rb) = b.get();
    m.MarkBody(b.get());
    // Colliders below it without a nearer body now belong to it.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true))
        if (ColliderState* cs = Access::State(*c)) m.MarkCollider(cs);
    m.bodies.push_back(std::move(b));
}

void PhysicsWorld::Add(Collider& c) {
    Impl& m = *impl_;
    if (Access::State(c)) return;
    auto cs = std::make_unique<ColliderState>();
    cs->c = &c;
    cs->id = m.nextColliderId++;
    cs->index = m.colliders.size();
    Access::State(c) = cs.get();
    m.MarkCollider(cs.get());
    m.colliders.push_back(std::move(cs));
}

void PhysicsWorld::Add(Joint& j) {
    Impl& m = *impl_;
    if (Access::State(j)) return;
    auto js = std::make_unique<JointState>();
    js->j = &j;
    js->index = m.joints.size();
    // Noted now, so a connected body that is lost later can be told from one that was never set.
    js->wantsConnected = j.connectedBody.Get() != nullptr;
    Access::State(j) = js.get();
    m.joints.push_back(std::move(js));
    m.jointsPending = true;
}

void PhysicsWorld::ComponentRemoved(Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c)) impl_->RemoveCollider(*col);
    else if (auto* rb = dynamic_cast<Rigidbody*>(&c)) impl_->RemoveBody(*rb);
    else if (auto* j = dynamic_cast<Joint*>(&c)) impl_->RemoveJoint(*j);
}

void PhysicsWorld::ShownChanged(GameObject& go, bool) {
    for (auto& comp : go.components()) {
        if (auto* col = dynamic_cast<Collider*>(comp.get())) {
            if (ColliderState* cs = Access::State(*col)) impl_->MarkCollider(cs);
        } else if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
            if (BodyState* b = Access::State(*rb)) impl_->MarkBody(b);
        }
    }
}

void PhysicsWorld::SceneUnloaded() {
    Impl& m = *impl_;
    // Forget contacts of colliders that went with the old scene, and rebalance
    // the broadphase tree after the mass removal.
    std::vector<uint64_t> live;
    // Sorted because the list is not in id order: SwapRemove taking 1 out of 1, 2, 3 leaves 3, 2.
    // A pair goes when either id is missing, and erase_if keeps the rest of `touching` sorted.
    for (auto& cs : m.colliders) live.push_back(cs->id);
    std::sort(live.begin(), live.end());
    const auto gone = [&](const PairKey& p) {
        return !std::binary_search(live.begin(), live.end(), p.first) || !std::binary_search(live.begin(), live.end(), p.second);
    };
    std::erase_if(m.touching, gone);
    std::erase_if(m.approaching, [&](const std::pair<PairKey, btVector3>& e) { return gone(e.first); });
    m.broadphase.optimize();
}

Vector3 PhysicsWorld::Velocity(const Rigidbody& rb) const {
    const BodyState* b = Access::State(rb);
    // `b->kinematic` is how the body is currently simulated, `rb.isKinematic` what game code last
    // asked for. When a body has just been switched to dynamic the two differ, and the component's
    // field answers: after SetVelocity of 5 this returns 5 even before the next step.
    if (b && b->body && b->kinematic && rb.isKinematic) return Gl(impl_->KinematicVelocity(*b, false));
    if (b && b->body && (!b->kinematic || rb.isKinematic)) return Gl(b->body->getLinearVelocity());
    return rb.isKinematic ? Vector3(0) : Access::Velocity(rb);
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, const Vector3& v) {
    // Stored even when Bullet cannot take it yet, so the value is not lost while the body is
    // unbuilt or still simulated as kinematic.
    Access::Velocity(rb) = v;
    BodyState* b = Access::State(rb);
    if (b && b->body && !b->kinematic) {
        b->body->setLinearVelocity(Bt(v));
        // A sleeping body is not integrated and would ignore its new velocity.
        b->body->activate(true);
    }
}

Vector3 PhysicsWorld::AngularVelocity(const Rigidbody& rb) const {
    const BodyState* b = Access::State(rb);
    // The same choice between sources as in Velocity.
    if (b && b->body && b->kinematic && rb.isKinematic) return Gl(impl_->KinematicVelocity(*b, true));
    if (b && b->body && (!b->kinematic || rb.isKinematic)) return Gl(b->body->getAngularVelocity());
    return rb.isKinematic ? Vector3(0) : Access::Angular(rb);
}

void PhysicsWorld::SetAngularVelocity(Rigidbody& rb, const Vector3& w) {
    Access::Angular(rb) = w;
    BodyState* b = Access::State(rb);
    if (b && b->body && !b->kinematic) {
        b->body->setAngularVelocity(Bt(w));
        b->body->activate(true);
    }
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& c) {
    // Ownership is settled in Resolve; without this a collider added since the last step would
    // report no body. Null also means static.
    Prepare();
    const ColliderState* cs = Access::State(c);
    return cs && cs->body ? cs->body->rb : nullptr;
}

bool PhysicsWorld::JointBuilt(const Joint& j) const {
    const JointState* js = Access::State(j);
    return js && js->constraint;
}

// ---------------------------------------------------------------- registration

namespace {
// The variable exists only so that its initializer registers the factory during static
// initialization.
[[maybe_unused]] const bool registered = Engine::AddModuleFactory(200, [](const EngineOptions&) -> std::unique_ptr<Module> {
    PhysicsSettings settings;
    std::string error;
    if (!PhysicsSettings::Load(settings, error)) {
        Debug::LogError(error);
        if (World* w = World::CurrentOrNull()) w->Fail(2, error);
        // Drops anything Load filled in before failing, so the module still starts, on plain
        // defaults.
        settings = PhysicsSettings{};
    }
    return std::make_unique<PhysicsWorld>(settings);
});
}  // namespace

}  // namespace platform
