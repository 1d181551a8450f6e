// Continuous collision: fast bodies swept with their true shapes between steps.
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace platform {

void PhysicsWorld::Impl::ApplyCcd(BodyState& b) {
    // Bullet's own continuous collision sweeps a sphere about the centre of mass:
    // an arrow, long and thin, would stop with its front half through the target.
    // SweepFastBodies sweeps the true shapes instead, for bodies that move more
    // than half their thinnest size in a step.
    b.ccd = b.rb->collisionDetectionMode == CollisionDetectionMode::Continuous;
    btVector3 lo, hi;
    b.body->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 extent = (hi - lo) * btScalar(0.5);
    b.ccdThreshold = std::max(extent[extent.minAxis()], btScalar(kMinSize));
    // The ball round the shape, for the cheap reach tests of each step (see Reachable).
    b.localCentre = (hi + lo) * btScalar(0.5);
    b.radius = extent.length();
}

void PhysicsWorld::Impl::SweepFastBodies() {
    // Sees what the body could strike; contacts it already had at the start are the solver's.
    struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
        const btCollisionObject* self;
        Sweep(const btCollisionObject* me, int group, int mask)
            : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), self(me) {
            m_collisionFilterGroup = group;
            m_collisionFilterMask = mask;
        }
        bool needsCollision(btBroadphaseProxy* p) const override {
            const auto* other = static_cast<const btCollisionObject*>(p->m_clientObject);
            return other != self && ClosestConvexResultCallback::needsCollision(p) && other->hasContactResponse() &&
                   self->checkCollideWith(other);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            if (r.m_hitFraction <= btScalar(1e-5)) return m_closestHitFraction;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
        }
    };
    for (BodyState* b : DynamicOrder()) {
        if (!b->ccd || b->kinematic || b->colliders.empty() || !b->body->isActive()) continue;
        btRigidBody& body = *b->body;
        const btTransform& from = b->stepStart;
        const btTransform to = body.getWorldTransform();
        if ((to.getOrigin() - from.getOrigin()).length2() <= b->ccdThreshold * b->ccdThreshold) continue;
        btScalar first = 1;
        for (size_t i = 0; i < b->colliders.size(); ++i) {
            const btTransform child =
                b->compound ? b->compound->getChildTransform(static_cast<int>(i)) : btTransform::getIdentity();
            Sweep sweep(&body, Group(b->layer), Mask(b->layer));
            world.convexSweepTest(static_cast<btConvexShape*>(b->colliders[i]->shape.get()), from * child, to * child, sweep, 0);
            if (sweep.hasHit()) first = std::min(first, sweep.m_closestHitFraction);
        }
        if (first >= 1) continue;
        // Back to where it first touches, with its velocity kept: the next step's
        // contact stops it and reports the impact at full speed.
        btTransform clamped;
        clamped.setOrigin(from.getOrigin().lerp(to.getOrigin(), first));
        clamped.setRotation(from.getRotation().slerp(to.getRotation(), first));
        body.setWorldTransform(clamped);
        body.setInterpolationWorldTransform(clamped);
        world.updateSingleAabb(&body);
    }
}

}  // namespace platform
