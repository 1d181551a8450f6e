/*
 * Finds contacts between a capsule and a box by treating each as a core with a skin: a segment
 * with the capsule's radius, and the box without its margin, with the margin around it.
 * processCollision measures the gap between the cores in the box's frame, then either lets
 * AddPoint subtract the skins and report a contact, or gives meeting cores to General. Both write
 * through the btManifoldResult into manifold_, so that must be set on the result first. boxFirst_
 * records which body is the box and decides the side normals and points are given for.
 */
#include "platform/physics/CapsuleBoxCollision.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/SegmentBox.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <cmath>

namespace platform::physics {

namespace {
// Cores nearer than this count as meeting: the general test then finds the depth.
constexpr btScalar kCoresMeet = btScalar(1e-4);

}  // namespace

CapsuleBoxCollision::CapsuleBoxCollision(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, bool boxFirst)
    : btActivatingCollisionAlgorithm(ci, body0, body1), manifold_(shared), boxFirst_(boxFirst) {}

CapsuleBoxCollision::~CapsuleBoxCollision() {
    // A shared manifold belongs to whoever passed it in, so only one obtained here is released.
    if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxCollision::getAllContactManifolds(btManifoldArray& manifolds) {
    // A shared manifold is left out, since this algorithm does not own it.
    if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
}

btCollisionAlgorithm* CapsuleBoxCollision::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                               const btCollisionObjectWrapper* body0,
                                                                               const btCollisionObjectWrapper* body1) {
    // The memory comes from the dispatcher, so the object is built in place and must go back
    // through the dispatcher, not through delete.
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxCollision));
    return new (mem) CapsuleBoxCollision(ci.m_manifold, ci, body0, body1, m_swapped);
}

void CapsuleBoxCollision::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
    // As Bullet's convex test: a cache of its own unless it shares a compound's.
    if (!manifold_) {
        manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        ownManifold_ = true;
    }
    result->setPersistentManifold(manifold_);

    const btCollisionObjectWrapper* capsuleWrap = boxFirst_ ? body1 : body0;
    const btCollisionObjectWrapper* boxWrap = boxFirst_ ? body0 : body1;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsuleWrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btTransform& capsulePose = capsuleWrap->getWorldTransform();
    const btTransform& boxPose = boxWrap->getWorldTransform();

    // The capsule's core segment, in the box's frame, against the box's core.
    const btVector3 along = capsulePose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
    // In the box's frame the box is centred on the origin and aligned with the axes, so its
    // extents alone describe it.
    const btVector3 start = boxPose.invXform(capsulePose.getOrigin() - along);
    const btVector3 end = boxPose.invXform(capsulePose.getOrigin() + along);
    const SegmentBoxClosest near = ClosestSegmentBox(Gl(start), Gl(end), Gl(box->getHalfExtentsWithoutMargin()));
    const btScalar cores = std::sqrt(near.distance2);
    // AddPoint divides by this distance to get the normal, so cores that touch or nearly touch
    // must not reach it.
    if (cores < kCoresMeet) {
        General(body0, body1, info, result);
    } else {
        // Contacts are kept a little before the surfaces touch, up to this gap.
        const btScalar reach = manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
        AddPoint(near.onSegment, near.onBox, cores, reach, capsule->getRadius(), box->getMargin(), boxPose, result);
        // A capsule lying along a face: its other end too, when that is near and the
        // nearest of the capsule to the box there (else its point would lie inside the capsule).
        if (near.t == 0 || near.t == 1) {
            const Vector3 half = Gl(box->getHalfExtentsWithoutMargin());
            const Vector3 other = Gl(near.t == 0 ? end : start);
            const Vector3 inward = near.onSegment - other;
            const Vector3 onBox = glm::clamp(other, -half, half);
            const Vector3 out = other - onBox;
            const btScalar apart = glm::length(out);
            // Passes when going from the other end back along the capsule brings it no closer to
            // the box, give or take a small tolerance. With the box top at height 1 and both ends
            // at 1.5, the direction to the box is square to the capsule, the dot product is 0 and
            // the point is added. With the other end at 2.5 the capsule slopes down toward the
            // box, the product is positive and the end is skipped.
            if (apart >= kCoresMeet && glm::dot(-out, inward) <= btScalar(1e-3) * apart * glm::length(inward))
                AddPoint(other, onBox, apart, reach, capsule->getRadius(), box->getMargin(), boxPose, result);
        }
    }
    // Drops cached points that no longer hold after the bodies moved. A shared manifold is left to
    // its owner, as other shapes may still be adding to it.
    if (ownManifold_) result->refreshContactPoints();
}

void CapsuleBoxCollision::AddPoint(const Vector3& onSegment, const Vector3& onBox, btScalar cores, btScalar reach, btScalar radius,
                                   btScalar margin, const btTransform& boxPose, btManifoldResult* result) const {
    // Negative when the surfaces overlap. Cores 0.5 apart with radius 0.4 and margin 0.04 leave a
    // gap of 0.06, which counts only if reach is larger.
    const btScalar distance = cores - radius - margin;
    if (distance >= reach) return;
    // From the box toward the capsule; Bullet wants the normal on the second
    // object pointing toward the first, and the point on the second's surface.
    const btVector3 normal = boxPose.getBasis() * (Bt(onSegment - onBox) / cores);
    // With the box first, the capsule is the second object: the normal flips and the point moves
    // from the segment to the capsule's surface, back toward the box.
    if (boxFirst_) result->addContactPoint(-normal, boxPose * Bt(onSegment) - normal * radius, distance);
    else result->addContactPoint(normal, boxPose * Bt(onBox) + normal * margin, distance);
}

void CapsuleBoxCollision::General(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                  const btDispatcherInfo& info, btManifoldResult* result) const {
    // Shapes are taken in body order, not as capsule and box, so the detector's normal already
    // suits the result and boxFirst_ is not needed.
    const auto* a = static_cast<const btConvexShape*>(body0->getCollisionShape());
    const auto* b = static_cast<const btConvexShape*>(body1->getCollisionShape());
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(a, b, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    const btScalar reach =
        a->getMargin() + b->getMargin() + manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
    // The detector compares squared distances.
    input.m_maximumDistanceSquared = reach * reach;
    input.m_transformA = body0->getWorldTransform();
    input.m_transformB = body1->getWorldTransform();
    gjk.getClosestPoints(input, *result, info.m_debugDraw);
}

}  // namespace platform::physics
