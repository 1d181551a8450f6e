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
    // Most sweeps (an arrow in open air) pass nothing they could strike. Bullet's sweep only
    // tests the broadphase entries its ray meets, widened by the shape's bounds at the first
    // pose and by how far the shape's farthest point can turn on the way: all of them lie in
    // the box those bounds cover between the two poses. With nothing there the sweep would
    // find nothing, and is not made.
    struct Finder : btBroadphaseAabbCallback {
        const Sweep* sweep = nullptr;
        bool found = false;
        bool process(const btBroadphaseProxy* p) override {
            if (!found && sweep->needsCollision(const_cast<btBroadphaseProxy*>(p))) found = true;
            return true;
        }
    };
    const auto mayMeet = [this](const btConvexShape& shape, const btTransform& from, const btTransform& to, const Sweep& sweep) {
        // The turn between the poses from the trace of to * from^T (1 + 2 cos of the angle).
        const btMatrix3x3& r0 = from.getBasis();
        const btMatrix3x3& r1 = to.getBasis();
        const btScalar trace = r1[0].dot(r0[0]) + r1[1].dot(r0[1]) + r1[2].dot(r0[2]);
        // Past a quarter turn or so Bullet may take the angle the long way round: sweep as before.
        if (!(trace > btScalar(1.5))) return true;
        // angle <= pi sqrt((1 - cos) / 2), plus more than the rounding of this and of Bullet's own angle.
        const btScalar angle = kPi * std::sqrt(std::max(btScalar(0), (3 - trace) / 4)) + btScalar(0.005);
        btVector3 lo, hi;
        shape.getAabb(btTransform(r0), lo, hi);
        // Far more than the rounding of Bullet's ray-box tests (a few parts in ten million of the distances).
        const btScalar pad = angle * shape.getAngularMotionDisc() + btScalar(0.01) +
                             btScalar(1e-5) * std::max(from.getOrigin().length(), to.getOrigin().length());
        const btVector3 padding(pad, pad, pad);
        btVector3 start = from.getOrigin(), end = from.getOrigin();
        start.setMin(to.getOrigin());
        end.setMax(to.getOrigin());
        Finder finder;
        finder.sweep = &sweep;
        broadphase.aabbTest(start + lo - padding, end + hi + padding, finder);
        return finder.found;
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
            const auto& shape = static_cast<const btConvexShape&>(*b->colliders[i]->shape);
            const btTransform start = from * child, end = to * child;
            if (!mayMeet(shape, start, end, sweep)) continue;
            world.convexSweepTest(&shape, start, end, sweep, 0);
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
