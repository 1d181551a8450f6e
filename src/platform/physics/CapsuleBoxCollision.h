#pragma once
// Inside the physics module: Bullet's contact test between a capsule and a box
// (a dead fighter's limbs on the ground and on torsos) worked out exactly
// instead of by Bullet's general convex search (GJK), which costs several times
// more. It finds the nearest point the general test finds and feeds Bullet's
// contact cache the same way; a capsule lying along a face also gets its other
// end's point in the same step (the general test finds one point a step, the
// cache gathers the other end over later steps). Where the capsule's core
// segment reaches into the box (sunk deeper than its radius) it hands the pair
// to the general test, which finds how deep.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btTransform.h>

#include "platform/core/Math.h"

class btManifoldResult;
class btPersistentManifold;

namespace platform::physics {

class CapsuleBoxCollision : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxCollision(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& ci,
                        const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, bool boxFirst);
    ~CapsuleBoxCollision() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;  // the module sweeps fast bodies itself
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Registered for both orders of the pair: `boxFirst` for box-capsule.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool boxFirst) { m_swapped = boxFirst; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    // One contact between the core points given (`cores` apart, in the box's frame), when near enough.
    void AddPoint(const Vector3& onSegment, const Vector3& onBox, btScalar cores, btScalar reach, btScalar radius, btScalar margin,
                  const btTransform& boxPose, btManifoldResult* result) const;
    // Bullet's general test, for cores that meet.
    void General(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                 btManifoldResult* result) const;

    btPersistentManifold* manifold_;
    bool ownManifold_ = false;
    bool boxFirst_;
};

}  // namespace platform::physics
