// Joints: Bullet constraints built once both bodies exist, rebuilt with them.
#include "platform/physics/PhysicsWorldImpl.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <algorithm>
#include <cmath>

namespace platform {

void PhysicsWorld::Impl::RemoveConstraint(JointState& js, bool keep) {
    if (js.constraint) {
        if (js.inWorld) world.removeConstraint(js.constraint.get());
        js.inWorld = false;
        if (keep && !js.used && js.constraint->getConstraintType() == HINGE_CONSTRAINT_TYPE && !js.spare) {
            js.spare.reset(static_cast<btHingeConstraint*>(js.constraint.release()));
            spareJoints.push_back(&js);
        }
        js.constraint.reset();
    }
    if (js.a) std::erase(js.a->joints, &js);
    if (js.b) std::erase(js.b->joints, &js);
    js.a = js.b = nullptr;
    jointsPending = true;
}

void PhysicsWorld::Impl::RemoveConstraints(BodyState& b, bool keep) {
    // In the order of the world's joint list, as Bullet's constraint list is
    // reordered by each removal and the solver takes them in that order.
    while (!b.joints.empty())
        RemoveConstraint(**std::min_element(b.joints.begin(), b.joints.end(),
                                            [](const JointState* x, const JointState* y) { return x->index < y->index; }),
                         keep);
}

void PhysicsWorld::Impl::DropSpares() {
    for (JointState* js : spareJoints) js->spare.reset();
    spareJoints.clear();
}

void PhysicsWorld::Impl::BuildJoints() {
    jointsPending = false;
    for (auto& js : joints)
        if (!js->constraint) BuildJoint(*js);
    DropSpares();
}

void PhysicsWorld::Impl::BuildJoint(JointState& js) {
    Joint& j = *js.j;
    if (!j.gameObject().activeInHierarchy()) return;
    Rigidbody* rbA = js.own.Get();
    if (!rbA) js.own = rbA = j.gameObject().GetComponent<Rigidbody>();
    if (!rbA) {
        if (!js.warned) Debug::LogWarning("Joint on '" + j.gameObject().Path() + "' needs a Rigidbody on its object");
        js.warned = true;
        return;
    }
    BodyState* a = Access::State(*rbA);
    if (!a || !a->body) return;
    BodyState* b = nullptr;
    if (js.wantsConnected) {
        Rigidbody* rbB = j.connectedBody.Get();
        if (!rbB) return;  // the connected body is gone: so is the joint
        b = Access::State(*rbB);
        if (!b || !b->body) return;
        if (b == a) {
            if (!js.warned) Debug::LogWarning("Joint on '" + j.gameObject().Path() + "' is connected to its own body");
            js.warned = true;
            return;
        }
    }

    // The frames are taken from the bodies' poses in Bullet: they must be the true ones.
    if (a->stale) Flush(*a);
    if (b && b->stale) Flush(*b);

    btVector3 axis = Bt(j.axis);
    if (!(axis.length2() > 1e-12f)) axis = btVector3(1, 0, 0);
    axis.normalize();
    btVector3 u, v;
    btPlaneSpace1(axis, u, v);
    btMatrix3x3 basis = btMatrix3x3::getIdentity();
    // Bullet's hinge turns about the frame's z axis; the cone-twist twists about its x axis.
    if (j.jointType == Joint::Type::Hinge)
        basis.setValue(u.x(), v.x(), axis.x(), u.y(), v.y(), axis.y(), u.z(), v.z(), axis.z());
    else if (j.jointType == Joint::Type::ConeTwist)
        basis.setValue(axis.x(), u.x(), v.x(), axis.y(), u.y(), v.y(), axis.z(), u.z(), v.z());
    const btTransform frameObject(basis, Bt(j.transform().lossyScale() * j.anchor));
    const btTransform frameA = a->principalInv * frameObject;
    const btTransform frameWorld = a->body->getWorldTransform() * frameA;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    const btTransform frameB = b ? b->body->getWorldTransform().inverse() * frameWorld : frameWorld;

    switch (j.jointType) {
        case Joint::Type::Hinge: {
            std::unique_ptr<btHingeConstraint> hinge;
            if (js.spare && &js.spare->getRigidBodyA() == a->body.get() && &js.spare->getRigidBodyB() == &bodyB) {
                // As made with these frames: making one stores them and reads nothing else.
                hinge = std::move(js.spare);
                hinge->getFrameOffsetA() = frameA;
                hinge->getFrameOffsetB() = frameB;
            } else {
                hinge = std::make_unique<btHingeConstraint>(*a->body, bodyB, frameA, frameB);
            }
            hinge->setLimit(Radians(std::min(j.lowLimit, j.highLimit)), Radians(std::max(j.lowLimit, j.highLimit)));
            js.constraint = std::move(hinge);
            break;
        }
        case Joint::Type::ConeTwist: {
            auto cone = std::make_unique<btConeTwistConstraint>(*a->body, bodyB, frameA, frameB);
            cone->setLimit(Radians(std::abs(j.swingLimit1)), Radians(std::abs(j.swingLimit2)), Radians(std::abs(j.twistLimit)));
            js.constraint = std::move(cone);
            break;
        }
        case Joint::Type::Fixed:
            js.constraint = std::make_unique<btFixedConstraint>(*a->body, bodyB, frameA, frameB);
            break;
    }
    js.a = a;
    js.b = b;
    a->joints.push_back(&js);
    if (b) b->joints.push_back(&js);
    js.inWorld = false;  // SyncJoints adds it once one side can move
    js.used = false;
    jointsToSync = true;
}

void PhysicsWorld::Impl::SyncJoints() {
    // A joint between bodies that cannot move (a living fighter's kinematic limbs) stays
    // out of Bullet's world, so its islands and solver never look at it, until the ragdoll wakes.
    if (!jointsToSync) return;
    jointsToSync = false;
    for (auto& js : joints) {
        if (!js->constraint) continue;
        const bool live = (js->a && !js->a->kinematic) || (js->b && !js->b->kinematic);
        if (js->inWorld == live) continue;
        js->inWorld = live;
        if (live) {
            js->used = true;
            world.addConstraint(js->constraint.get(), !js->j->enableCollision);
        } else {
            world.removeConstraint(js->constraint.get());
        }
    }
}

void PhysicsWorld::Impl::RemoveJoint(Joint& j) {
    JointState* js = Access::State(j);
    if (!js) return;
    RemoveConstraint(*js);
    std::erase(spareJoints, js);
    Access::State(j) = nullptr;
    SwapRemove(joints, js);
}

}  // namespace platform
