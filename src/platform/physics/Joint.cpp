/*
 * Registers Joint's fields for loading from data, hands each created joint to the current physics
 * world, and asks that world whether the joint is built.
 */
#include "platform/physics/Joint.h"

#include "platform/data/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

// These numbers repeat the enumerators' implicit values, so reordering Joint::Type means changing
// them here too.
ARCHERY_ENUM(Joint::Type, {{"Hinge", 0}, {"ConeTwist", 1}, {"Fixed", 2}});

ARCHERY_KIND(Joint) {
    kind.Field("jointType", &Joint::jointType)
        .Field("connectedBody", &Joint::connectedBody)
        .Field("anchor", &Joint::anchor)
        .Field("axis", &Joint::axis)
        .Field("lowLimit", &Joint::lowLimit)
        .Field("highLimit", &Joint::highLimit)
        .Field("swingLimit1", &Joint::swingLimit1)
        .Field("swingLimit2", &Joint::swingLimit2)
        .Field("twistLimit", &Joint::twistLimit)
        .Field("enableCollision", &Joint::enableCollision);
}

void Joint::OnCreate() {
    if (PhysicsWorld* pw = PhysicsWorld::Current()) pw->Add(*this);
}

bool Joint::isBuilt() const {
    const PhysicsWorld* pw = PhysicsWorld::Current();
    // With no current world the answer is false, not an error.
    return pw && pw->JointBuilt(*this);
}

}  // namespace platform
