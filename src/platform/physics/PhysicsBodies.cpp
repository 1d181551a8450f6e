// Bodies: building the Bullet body (one shape or a compound of the colliders
// below it), its motion settings, following the transform in, and writing
// the simulated pose back out, parents first.
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace platform {

btTransform PhysicsWorld::Impl::ChildPose(const btTransform& objectWorld, const ColliderState& cs) const {
    return objectWorld.inverse() * Pose(cs.c->transform()) * cs.offset;
}

void PhysicsWorld::Impl::Rebuild(BodyState& b) {
    Unbuild(b);
    Rigidbody& rb = *b.rb;
    if (!rb.gameObject().activeInHierarchy()) return;
    const btTransform objectWorld = Pose(rb.transform());

    btCollisionShape* shape = &emptyShape;
    b.principal.setIdentity();
    b.movingChildren = false;
    // A body without colliders still moves, as a small ball would.
    btVector3 unitInertia(0.004f, 0.004f, 0.004f);
    if (b.colliders.size() == 1 && &b.colliders[0]->c->gameObject() == &rb.gameObject()) {
        ColliderState& cs = *b.colliders[0];
        shape = cs.shape.get();
        b.principal = cs.offset;
        shape->calculateLocalInertia(1, unitInertia);
    } else if (!b.colliders.empty()) {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
        std::vector<btScalar> masses;
        float total = 0;
        for (ColliderState* cs : b.colliders) {
            compound->addChildShape(ChildPose(objectWorld, *cs), cs->shape.get());
            masses.push_back(cs->volume);
            total += cs->volume;
            if (&cs->c->gameObject() != &rb.gameObject()) b.movingChildren = true;
        }
        // Mass spread by volume, summing to 1; the inertia found is then per unit of mass.
        for (btScalar& m : masses) m = total > 0 ? m / total : btScalar(1) / static_cast<btScalar>(masses.size());
        btTransform principal;
        compound->calculatePrincipalAxisTransform(masses.data(), principal, unitInertia);
        const btTransform inv = principal.inverse();
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
            compound->updateChildTransform(i, inv * compound->getChildTransform(i), false);
        compound->recalculateLocalAabb();
        b.principal = principal;
        shape = compound.get();
        b.compound = std::move(compound);
    }
    b.principalInv = b.principal.inverse();
    b.principalIsIdentity = SamePose(b.principal, btTransform::getIdentity());
    UpdateCastLayers(b);
    b.unitInertia = unitInertia;
    b.mass = rb.mass;
    const float m = EffectiveMass(b);
    btRigidBody::btRigidBodyConstructionInfo info(m, nullptr, shape, unitInertia * m);
    b.body = std::make_unique<btRigidBody>(info);
    const btTransform pose = b.BodyPose(objectWorld);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyTag);
    if (shape == &emptyShape)
        b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    b.kinematic = rb.isKinematic;
    dynamicDirty = true;
    b.gravity = rb.useGravity;
    b.layer = rb.gameObject().layer;
    ApplyDamping(b);
    ApplyCcd(b);
    ConfigureMotion(b);
    AddToWorld(b);
    RecordLocal(b);
    orderDirty = true;
    jointsPending = true;
}

void PhysicsWorld::Impl::Unbuild(BodyState& b) {
    if (!b.body) return;
    b.stale = b.ownVelocity = false;
    RemoveConstraints(b);
    // A spare holds on to its bodies: none outlives one of them.
    DropSpares();
    Wake(b.body.get());
    if (!b.kinematic) {
        Access::Velocity(*b.rb) = Gl(b.body->getLinearVelocity());
        Access::Angular(*b.rb) = Gl(b.body->getAngularVelocity());
    }
    world.removeRigidBody(b.body.get());
    b.body.reset();
    b.compound.reset();
    orderDirty = true;
}

void PhysicsWorld::Impl::ConfigureMotion(BodyState& b) {
    btRigidBody& body = *b.body;
    Rigidbody& rb = *b.rb;
    b.ownVelocity = false;
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // Else the world inertia from its dynamic days stays, and joints turn it inside the solver.
        body.updateInertiaTensor();
        // Mass 0 marks a body static, which Bullet would not move; kinematic it must be.
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        // Awake while it moves; SyncKinematic puts it to sleep when it stays put.
        body.forceActivationState(ACTIVE_TAG);
        b.posed = false;
        Access::Velocity(rb) = Vector3(0);
        Access::Angular(rb) = Vector3(0);
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        const float m = EffectiveMass(b);
        body.setMassProps(m, b.unitInertia * m);
        body.updateInertiaTensor();
        body.setLinearVelocity(Bt(Access::Velocity(rb)));
        body.setAngularVelocity(Bt(Access::Angular(rb)));
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    ApplyGravity(b);
}

void PhysicsWorld::Impl::ApplyGravity(BodyState& b) {
    btRigidBody& body = *b.body;
    if (b.gravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(world.getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::ApplyDamping(BodyState& b) {
    // Bullet scales velocity by (1 - d)^t each step: d = 1 - e^-drag gives e^(-drag t).
    b.drag = b.rb->drag;
    b.angularDrag = b.rb->angularDrag;
    const auto damping = [](float drag) { return std::isfinite(drag) && drag > 0 ? 1 - std::exp(-drag) : 0.f; };
    b.body->setDamping(damping(b.drag), damping(b.angularDrag));
}

void PhysicsWorld::Impl::AddToWorld(BodyState& b) {
    const bool collides = !b.colliders.empty();
    world.addRigidBody(b.body.get(), collides ? Group(b.layer) : 0, collides ? Mask(b.layer) : 0);
    b.passedOver = false;
}

void PhysicsWorld::Impl::RecordLocal(BodyState& b) {
    const Transform& t = b.rb->transform();
    b.lastLocalPos = t.localPosition();
    b.lastLocalRot = t.localRotation();
    b.lastParent = t.parent();
}

bool PhysicsWorld::Impl::UpdateChildren(BodyState& b, const btTransform& objectWorld) {
    bool changed = false;
    for (int i = 0; i < static_cast<int>(b.colliders.size()); ++i) {
        const btTransform target = b.principalInv * ChildPose(objectWorld, *b.colliders[i]);
        if (!SamePose(target, b.compound->getChildTransform(i))) {
            b.compound->updateChildTransform(i, target, false);
            changed = true;
        }
    }
    if (changed) b.compound->recalculateLocalAabb();
    return changed;
}

void PhysicsWorld::Impl::SortOrder() {
    orderDirty = false;
    order.clear();
    for (auto& b : bodies) {
        if (!b->body) continue;
        int depth = 0;
        for (const Transform* t = b->rb->transform().parent(); t; t = t->parent()) ++depth;
        b->depth = depth;
        order.push_back(b.get());
    }
    std::stable_sort(order.begin(), order.end(), [](const BodyState* x, const BodyState* y) { return x->depth < y->depth; });
    dynamicDirty = true;
}

const std::vector<BodyState*>& PhysicsWorld::Impl::DynamicOrder() {
    if (dynamicDirty) {
        dynamicDirty = false;
        dynamicOrder.clear();
        for (BodyState* b : order)
            if (!b->kinematic) dynamicOrder.push_back(b);
    }
    return dynamicOrder;
}

void PhysicsWorld::Impl::SyncBodies() {
    for (BodyState* bp : order) {
        BodyState& b = *bp;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        if (rb.isKinematic != b.kinematic) {
            // Turning dynamic it starts still, unless SetVelocity was called since the switch,
            // and from where it really is.
            if (b.stale) Flush(b);
            world.removeRigidBody(&body);
            b.kinematic = rb.isKinematic;
            jointsToSync = dynamicDirty = true;
            ConfigureMotion(b);
            AddToWorld(b);
        }
        // A kinematic body's mass and damping do nothing until it turns dynamic, just above,
        // which sets its mass from the Rigidbody's and leaves these to bring up to date.
        if (!b.kinematic) {
            if (rb.mass != b.mass) {
                b.mass = rb.mass;
                const float m = EffectiveMass(b);
                body.setMassProps(m, b.unitInertia * m);
                body.updateInertiaTensor();
                ApplyGravity(b);
            }
            if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) ApplyDamping(b);
        }
        if (rb.useGravity != b.gravity) {
            b.gravity = rb.useGravity;
            ApplyGravity(b);
            body.activate(true);
        }
        if (rb.gameObject().layer != b.layer) {
            b.layer = rb.gameObject().layer;
            world.removeRigidBody(&body);
            AddToWorld(b);
        }

        const auto ccdChanged = [&] { return (rb.collisionDetectionMode == CollisionDetectionMode::Continuous) != b.ccd; };
        Transform& t = rb.transform();
        if (b.kinematic) {
            Access::PendingForce(rb) = Vector3(0);
            // Parked and out of the step's per-body passes already: SyncKinematic would change nothing.
            // Its sweep setting waits too: only dynamic bodies are swept, and a parked body's
            // shape (all the rest of ApplyCcd reads) stands until it is rebuilt or rescaled.
            if (b.passedOver && b.Parked(t)) {
                b.ownVelocity = false;
                continue;
            }
            if (ccdChanged()) ApplyCcd(b);
            // Once every dynamic body's reach for this step is known.
            kinematicToSync.push_back(&b);
            continue;
        }
        if (ccdChanged()) ApplyCcd(b);
        if (t.parent() != b.lastParent || t.localPosition() != b.lastLocalPos || t.localRotation() != b.lastLocalRot) {
            // Game code placed the body (an arrow turned along its flight): it starts from there.
            if (t.parent() != b.lastParent) orderDirty = true;
            const btTransform pose = b.BodyPose(Pose(t));
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
            RecordLocal(b);
        }
        Vector3& force = Access::PendingForce(rb);
        if (force != Vector3(0)) {
            body.applyCentralForce(Bt(force));
            body.activate(true);
            force = Vector3(0);
        }
        b.preVelocity = body.getLinearVelocity();
        b.stepStart = body.getWorldTransform();
        AddReach(b);
    }
    for (BodyState* b : kinematicToSync) {
        SyncKinematic(*b);
        // Nothing else wakes a kinematic body before the step (nor during it).
        const bool over = !b->body->isActive();
        if (over != b->passedOver) {
            world.PassOver(b->body.get(), over);
            b->passedOver = over;
        }
    }
    kinematicToSync.clear();
    reaches.clear();
}

namespace {
// What a dynamic body may cover in one step beyond its own speed (pushed, pulled
// by a joint, falling), and the gap at which a pair may form.
constexpr btScalar kReachSpeed = 5;       // units per second
constexpr btScalar kReachMargin = 0.1f;   // units
}  // namespace

void PhysicsWorld::Impl::AddReach(const BodyState& b) {
    const btRigidBody& body = *b.body;
    const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    if (!proxy || !proxy->m_collisionFilterMask || b.colliders.empty()) return;
    btScalar pad = kReachMargin + b.radius;
    // A sleeping body stays where it is until something wakes it; a kinematic body that
    // moves into it does, so it counts, standing still.
    if (body.isActive()) {
        const btScalar turning = body.getAngularVelocity().length() * b.radius;
        pad += (2 * (body.getLinearVelocity().length() + turning) + kReachSpeed) * lastStep;
    }
    const btVector3 centre = body.getWorldTransform() * b.localCentre;
    const btVector3 p(pad, pad, pad);
    const Reach r{centre - p, centre + p, proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask};
    if (reaches.empty()) {
        reachLo = r.lo;
        reachHi = r.hi;
    } else {
        reachLo.setMin(r.lo);
        reachHi.setMax(r.hi);
    }
    reaches.push_back(r);
}

bool PhysicsWorld::Impl::Reachable(const BodyState& b, const btTransform& pose) const {
    if (reaches.empty()) return false;
    const btRigidBody& body = *b.body;
    const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    if (!proxy || !proxy->m_collisionFilterMask) return false;
    const btVector3 centre = pose * b.localCentre;
    const btVector3 half(b.radius, b.radius, b.radius);
    btVector3 lo = centre - half, hi = centre + half;
    // Bullet's copy counts too: a pair found against it would be against where the body was.
    lo.setMin(proxy->m_aabbMin);
    hi.setMax(proxy->m_aabbMax);
    if (!TestAabbAgainstAabb2(lo, hi, reachLo, reachHi)) return false;
    for (const Reach& r : reaches)
        if ((r.group & proxy->m_collisionFilterMask) && (proxy->m_collisionFilterGroup & r.mask) &&
            TestAabbAgainstAabb2(lo, hi, r.lo, r.hi))
            return true;
    return false;
}

void PhysicsWorld::Impl::Flush(BodyState& b) {
    b.stale = false;
    btRigidBody& body = *b.body;
    body.setWorldTransform(b.pending);
    body.setInterpolationWorldTransform(b.pending);
    if (body.getBroadphaseHandle()) world.updateSingleAabb(&body);
}

void PhysicsWorld::Impl::FlushAll() {
    for (BodyState* b : staleBodies) {
        if (b->stale) Flush(*b);
        b->listed = false;
    }
    staleBodies.clear();
    for (ColliderState* cs : staleColliders) {
        if (cs->stale) FlushStatic(*cs);
        cs->listed = false;
    }
    staleColliders.clear();
}

btVector3 PhysicsWorld::Impl::KinematicVelocity(const BodyState& b, bool angular) const {
    if (!b.ownVelocity) return angular ? b.body->getAngularVelocity() : b.body->getLinearVelocity();
    btVector3 linear, turning;
    btTransformUtil::calculateVelocity(b.previous, b.pending, lastStep, linear, turning);
    return angular ? turning : linear;
}

void PhysicsWorld::Impl::SyncKinematic(BodyState& b) {
    btRigidBody& body = *b.body;
    const Transform& t = b.rb->transform();
    // Asleep where its transform still is (a frozen dead part): nothing to take.
    if (b.Parked(t)) {
        b.ownVelocity = false;
        return;
    }
    // Where it was (b.pending itself while stale) and where it is now: `last` unless the transform is read again.
    const btTransform& last = b.stale ? b.pending : body.getWorldTransform();
    btTransform read;
    const btTransform* now = &last;
    bool moved = false, childrenMoved = false;
    // Colliders on animated descendants move without the body's own transform moving.
    const uint32_t version = t.worldVersion();
    if (b.movingChildren || !b.posed || version != b.poseVersion) {
        b.poseVersion = version;
        b.posed = true;
        const btTransform objectWorld = Pose(t);
        read = b.BodyPose(objectWorld);
        now = &read;
        moved = !SamePose(read, last);
        if (b.movingChildren && UpdateChildren(b, objectWorld)) childrenMoved = true;
    }
    const btTransform& pose = *now;
    if (!b.movingChildren && (moved || b.stale) && !Reachable(b, pose)) {
        // Nothing can touch it in this step (a living fighter's hit zones, far from any
        // arrow): Bullet's copy stays where it is, asleep, and costs nothing.
        // Listed once, even when it went out of reach, came back and went again between casts.
        b.stale = true;
        if (!b.listed) {
            b.listed = true;
            staleBodies.push_back(&b);
        }
        // In this order: `last` may be b.pending.
        b.previous = last;
        b.pending = pose;
        b.ownVelocity = true;
        if (body.getActivationState() != ISLAND_SLEEPING) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.setActivationState(ISLAND_SLEEPING);
        }
        return;
    }
    if (b.stale) {
        // In reach again: Bullet's copy catches up with where it was a step ago, so the
        // velocity Bullet derives from this step's move is the true one.
        b.stale = false;
        body.setWorldTransform(b.pending);
        body.setInterpolationWorldTransform(b.pending);
        if (!moved) world.updateSingleAabb(&body);
    }
    b.ownVelocity = false;
    if (moved) body.setWorldTransform(pose);
    if (moved || childrenMoved) {
        // Bullet derives the kinematic velocity from the move, so pushed bodies get it.
        body.activate(true);
    } else if (body.getActivationState() != ISLAND_SLEEPING) {
        // Still for a whole step: asleep, Bullet skips its velocity, its bounding
        // box and its pairs with resting bodies until it moves again.
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.setActivationState(ISLAND_SLEEPING);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    if (orderDirty) SortOrder();
    for (BodyState* b : DynamicOrder()) {
        if (b->kinematic || !b->body->isActive()) continue;
        const btTransform pose = b->ObjectPose(b->body->getWorldTransform());
        Transform& t = b->rb->transform();
        t.SetPositionAndRotation(Gl(pose.getOrigin()), Gl(pose.getRotation()));
        RecordLocal(*b);
    }
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
    BodyState* b = Access::State(rb);
    if (!b) return;
    Unbuild(*b);
    for (ColliderState* cs : b->colliders) {
        cs->body = nullptr;
        cs->active = false;
        MarkCollider(cs);
    }
    std::erase(dirtyBodies, b);
    std::erase(order, b);
    dynamicDirty = true;
    std::erase(staleBodies, b);
    Access::State(rb) = nullptr;
    SwapRemove(bodies, b);
}

}  // namespace platform
