// Colliders: their Bullet shapes, which body each belongs to, static colliders
// as objects of their own, and noticing colliders that changed.
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace platform {

BodyState* PhysicsWorld::Impl::FindOwner(Collider& c) {
    for (Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>())
            if (BodyState* b = Access::State(*rb)) return b;
    return nullptr;
}

void PhysicsWorld::Impl::BuildShape(ColliderState& cs) {
    Collider& c = *cs.c;
    const Vector3 signedScale = c.transform().lossyScale();
    const Vector3 s = glm::abs(signedScale);
    const auto atLeast = [](float v) { return std::isfinite(v) && v > kMinSize ? v : kMinSize; };
    switch (c.type()) {
        case ColliderType::Box: {
            const Vector3 size = static_cast<BoxCollider&>(c).size;
            const btVector3 half(atLeast(std::abs(size.x) * s.x * 0.5f), atLeast(std::abs(size.y) * s.y * 0.5f),
                                 atLeast(std::abs(size.z) * s.z * 0.5f));
            auto box = std::make_unique<btBoxShape>(half);
            // Bullet rounds a box's edges by its margin (keeping the faces where they are):
            // at most a tenth of the thinnest half size keeps small parts square.
            box->setMargin(std::min(btScalar(0.02), half[half.minAxis()] * btScalar(0.1)));
            cs.volume = 8 * half.x() * half.y() * half.z();
            cs.shape = std::move(box);
            break;
        }
        case ColliderType::Sphere: {
            const float r = atLeast(std::abs(static_cast<SphereCollider&>(c).radius) * std::max({s.x, s.y, s.z}));
            cs.shape = std::make_unique<btSphereShape>(r);
            cs.volume = 4.f / 3.f * kPi * r * r * r;
            break;
        }
        case ColliderType::Capsule: {
            const auto& cap = static_cast<CapsuleCollider&>(c);
            const int a = static_cast<int>(cap.axis);
            const float r = atLeast(std::abs(cap.radius) * std::max(s[(a + 1) % 3], s[(a + 2) % 3]));
            const float total = std::abs(cap.height) * s[a];
            const float cylinder = std::isfinite(total) ? std::max(0.f, total - 2 * r) : 0.f;
            if (a == 0) cs.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (a == 2) cs.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else cs.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            cs.volume = kPi * r * r * cylinder + 4.f / 3.f * kPi * r * r * r;
            break;
        }
    }
    cs.offset = btTransform(btQuaternion::getIdentity(), Bt(signedScale * c.center));
    cs.builtScale = signedScale;
    cs.scaleVersion = c.transform().scaleVersion();
}

void PhysicsWorld::Impl::ResolveCollider(ColliderState& cs) {
    Collider& c = *cs.c;
    const bool want = c.enabled && c.gameObject().activeInHierarchy();
    BodyState* owner = want ? FindOwner(c) : nullptr;
    Detach(cs);
    cs.parent = c.transform().parent();
    cs.enabled = c.enabled;
    cs.layer = c.gameObject().layer;
    if (!want) return;
    BuildShape(cs);
    cs.active = true;
    if (owner) {
        cs.body = owner;
        owner->colliders.push_back(&cs);
        MarkBody(owner);
        return;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(cs.shape.get());
    cs.lastPose = Pose(c.transform());
    obj->setWorldTransform(cs.lastPose * cs.offset);
    obj->setUserPointer(&cs);
    obj->setUserIndex(kStaticTag);
    // Static, as Bullet keeps its own static bodies: a resting body on it is not
    // tested against it every step.
    obj->setActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(obj.get(), Group(cs.layer), Mask(cs.layer));
    cs.poseVersion = c.transform().worldVersion();
    WakeOverlapping(*obj);
    cs.object = std::move(obj);
}

void PhysicsWorld::Impl::Detach(ColliderState& cs) {
    if (!cs.active) return;
    if (BodyState* b = cs.body) {
        std::erase(b->colliders, &cs);
        // The body's compound points at this collider's shape: it goes before the shape does.
        Unbuild(*b);
        MarkBody(b);
        cs.body = nullptr;
    } else if (cs.object) {
        cs.stale = false;
        Wake(cs.object.get());
        world.removeCollisionObject(cs.object.get());
        cs.object.reset();
    }
    cs.active = false;
}

void PhysicsWorld::Impl::CheckColliders() {
    for (auto& owned : colliders) {
        ColliderState& cs = *owned;
        Collider& c = *cs.c;
        if (c.enabled != cs.enabled) MarkCollider(&cs);
        Transform* parent = c.transform().parent();
        if (parent != cs.parent) {
            cs.parent = parent;
            // Moved to another parent: it may now belong to another body (not when its own object has one).
            if (!(cs.body && &cs.body->rb->gameObject() == &c.gameObject())) MarkCollider(&cs);
        }
        if (cs.active && cs.body && c.gameObject().layer != cs.layer) {
            cs.layer = c.gameObject().layer;
            UpdateCastLayers(*cs.body);
        }
        // A shape is built for its object's world scale: one that grew or shrank since
        // (an entrance that starts at scale 0, a shake) is built again.
        if (cs.active && !cs.dirty) {
            const uint32_t version = c.transform().scaleVersion();
            if (version != cs.scaleVersion) {
                cs.scaleVersion = version;
                const Vector3 scale = c.transform().lossyScale();
                if (glm::any(glm::greaterThan(glm::abs(scale - cs.builtScale), Vector3(1e-4f) * glm::max(glm::abs(scale), Vector3(1)))) &&
                    !Rescale(cs))
                    MarkCollider(&cs);
            }
        }
        if (!cs.active || !cs.object || cs.dirty) continue;
        btCollisionObject& obj = *cs.object;
        if (c.gameObject().layer != cs.layer) {
            cs.layer = c.gameObject().layer;
            if (cs.stale) FlushStatic(cs);
            world.removeCollisionObject(&obj);
            world.addCollisionObject(&obj, Group(cs.layer), Mask(cs.layer));
        }
        const uint32_t version = c.transform().worldVersion();
        if (version == cs.poseVersion) continue;
        cs.poseVersion = version;
        const btTransform pose = Pose(c.transform());
        if (!SamePose(pose, cs.lastPose)) {
            cs.lastPose = pose;
            if (!Mask(cs.layer)) {
                // Nothing touches it and nothing rests on it: only casts need it where it is.
                cs.stale = true;
                if (!cs.listed) {
                    cs.listed = true;
                    staleColliders.push_back(&cs);
                }
                continue;
            }
            obj.setWorldTransform(pose * cs.offset);
            world.updateSingleAabb(&obj);
            Wake(&obj);
            WakeOverlapping(obj);
        }
    }
}

void PhysicsWorld::Impl::FlushStatic(ColliderState& cs) {
    cs.stale = false;
    cs.object->setWorldTransform(cs.lastPose * cs.offset);
    world.updateSingleAabb(cs.object.get());
}

bool PhysicsWorld::Impl::Rescale(ColliderState& cs) {
    // A fighter's entrance shakes its scale for a second: each hit zone gets a
    // new shape every step. Where the shape is all that changes (a static
    // collider, or a kinematic body made of just this collider on its own
    // object), it is swapped in place instead of the object being built anew.
    Collider& c = *cs.c;
    BodyState* b = cs.body;
    btCollisionObject* obj = cs.object.get();
    if (b) {
        // A centre off the object moves the body's frame with the scale: that is a rebuild.
        if (!b->body || !b->kinematic || b->compound || b->colliders.size() != 1 || &b->rb->gameObject() != &c.gameObject() ||
            c.center != Vector3(0))
            return false;
        obj = b->body.get();
    }
    if (!obj) return false;
    const std::unique_ptr<btCollisionShape> old = std::move(cs.shape);  // in use until replaced below
    BuildShape(cs);
    obj->setCollisionShape(cs.shape.get());
    // Contact algorithms chosen for the old shape go with it.
    if (obj->getBroadphaseHandle()) broadphase.getOverlappingPairCache()->cleanProxyFromPairs(obj->getBroadphaseHandle(), &dispatcher);
    if (b) {
        cs.shape->calculateLocalInertia(1, b->unitInertia);
        ApplyCcd(*b);
        // Joints were built for the old size, as when the body is built anew.
        RemoveConstraints(*b);
    } else {
        cs.stale = false;
        cs.lastPose = Pose(c.transform());
        cs.poseVersion = c.transform().worldVersion();
        obj->setWorldTransform(cs.lastPose * cs.offset);
    }
    world.updateSingleAabb(obj);
    Wake(obj);
    if (!b) WakeOverlapping(*obj);
    return true;
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    ColliderState* cs = Access::State(c);
    if (!cs) return;
    Detach(*cs);
    std::erase(dirtyColliders, cs);
    std::erase(staleColliders, cs);
    Access::State(c) = nullptr;
    SwapRemove(colliders, cs);
}

}  // namespace platform
