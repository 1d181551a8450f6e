#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace detail {

struct BodyState;

struct ColliderState {
    Collider* c = nullptr;
    uint64_t id = 0;
    size_t index = 0;                 // in Impl::colliders
    BodyState* body = nullptr;        // the body whose shape it is part of; null when static
    std::unique_ptr<btCollisionShape> shape;
    btTransform offset = btTransform::getIdentity();  // the shape in its object's (unscaled) frame
    float volume = 0;
    std::unique_ptr<btCollisionObject> object;  // its own Bullet object, when static
    bool active = false;  // in the simulation, alone or as part of a body
    bool dirty = false;
    bool enabled = true;
    Transform* parent = nullptr;
    int layer = 0;
    btTransform lastPose = btTransform::getIdentity();  // static: the object pose Bullet has
};

struct BodyState {
    Rigidbody* rb = nullptr;
    size_t index = 0;
    std::vector<ColliderState*> colliders;  // in compound child order
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    // The Bullet body's frame (centre of mass, principal axes) within the object's frame.
    btTransform principal = btTransform::getIdentity();
    btTransform principalInv = btTransform::getIdentity();
    btVector3 unitInertia{1, 1, 1};  // for a mass of 1
    bool movingChildren = false;     // the compound has colliders on descendants, which may animate
    bool dirty = false;
    bool kinematic = false, gravity = true, ccd = false;
    float mass = 1, drag = 0, angularDrag = 0;
    int layer = 0;       // collides by its object's layer
    int castLayers = 0;  // casts test each collider by its own object's layer: these are all of them
    // The local pose this module last left the transform in: anything else was game code moving it.
    Vector3 lastLocalPos{0, 0, 0};
    Quaternion lastLocalRot{1, 0, 0, 0};
    Transform* lastParent = nullptr;
    btVector3 preVelocity{0, 0, 0};
    // Continuous collision: the pose at the start of the step, and how far it must move to be swept.
    btTransform stepStart = btTransform::getIdentity();
    btScalar ccdThreshold = 0;
    int depth = 0;
    bool warnedMass = false;
};

struct JointState {
    Joint* j = nullptr;
    size_t index = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
    bool wantsConnected = false;
    bool warned = false;
};

struct PhysicsAccess {
    static BodyState*& State(Rigidbody& r) { return r.state_; }
    static BodyState* State(const Rigidbody& r) { return r.state_; }
    static ColliderState*& State(Collider& c) { return c.state_; }
    static ColliderState* State(const Collider& c) { return c.state_; }
    static JointState*& State(Joint& j) { return j.state_; }
    static JointState* State(const Joint& j) { return j.state_; }
    static Vector3& Velocity(Rigidbody& r) { return r.velocity_; }
    static const Vector3& Velocity(const Rigidbody& r) { return r.velocity_; }
    static Vector3& Angular(Rigidbody& r) { return r.angularVelocity_; }
    static const Vector3& Angular(const Rigidbody& r) { return r.angularVelocity_; }
    static Vector3& PendingForce(Rigidbody& r) { return r.pendingForce_; }
};

}  // namespace detail

namespace {

using detail::BodyState;
using detail::ColliderState;
using detail::JointState;
using Access = detail::PhysicsAccess;

constexpr int kBodyTag = 1;
constexpr int kStaticTag = 2;
constexpr float kMinMass = 1e-4f;
constexpr float kMinSize = 1e-3f;
// Surfaces this close count as touching: a contact begins.
constexpr float kBeginDistance = 0.01f;
// A contact that began lasts while the surfaces stay this close (no flicker at rest).
constexpr float kKeepDistance = 0.05f;
// A sphere cast that starts this deep inside a collider ignores it.
constexpr float kStartOverlap = 1e-3f;
constexpr float kMaxCastDistance = 1e5f;
constexpr float kPi = 3.14159265358979f;

PhysicsWorld* gCurrent = nullptr;

using PairKey = std::pair<uint64_t, uint64_t>;

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion Gl(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
btTransform Pose(const Transform& t) { return btTransform(Bt(t.rotation()), Bt(t.position())); }
float Radians(float degrees) { return degrees * kPi / 180.f; }

uint64_t Id(const Object& o) { return (static_cast<uint64_t>(o.HandleSlot()) << 32) | o.HandleGeneration(); }

bool SamePose(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] && a.getBasis()[1] == b.getBasis()[1] &&
           a.getBasis()[2] == b.getBasis()[2];
}

// Pairs only what the layer matrix lets collide, and never two bodies that
// cannot move each other (static or kinematic on both sides).
struct LayerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
    }
};

template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, T* item) {
    const size_t i = item->index;
    if (i + 1 != list.size()) {
        std::swap(list[i], list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

}  // namespace

// ====================================================================== Impl

struct PhysicsWorld::Impl {
    explicit Impl(const PhysicsSettings& s) : settings(s) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(Bt(settings.gravity));
    }
    ~Impl();

    PhysicsSettings settings;
    LayerFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape emptyShape;

    std::vector<std::unique_ptr<ColliderState>> colliders;
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<std::unique_ptr<JointState>> joints;
    std::vector<ColliderState*> dirtyColliders;
    std::vector<BodyState*> dirtyBodies;
    std::vector<BodyState*> order;  // built bodies, parents before children (write-back order)
    bool orderDirty = false;
    bool jointsPending = false;
    // Collider pairs (lower id first) touching after the last step, sorted; and
    // those near but not touching, with their relative velocity when they came near.
    std::vector<PairKey> touching;
    std::vector<std::pair<PairKey, btVector3>> approaching;

    int Group(int layer) const { return static_cast<int>(1u << (layer & 31)); }
    int Mask(int layer) const { return static_cast<int>(settings.collides[layer & 31]); }

    void MarkCollider(ColliderState* cs) {
        if (!cs->dirty) {
            cs->dirty = true;
            dirtyColliders.push_back(cs);
        }
    }
    void MarkBody(BodyState* b) {
        if (!b->dirty) {
            b->dirty = true;
            dirtyBodies.push_back(b);
        }
    }

    float EffectiveMass(BodyState& b) {
        const float m = b.rb->mass;
        if (m > kMinMass) return m;
        if (!b.warnedMass) {
            b.warnedMass = true;
            Debug::LogWarning("Rigidbody on '" + b.rb->gameObject().Path() + "': mass " + std::to_string(m) +
                              " is not above 0; using " + std::to_string(kMinMass));
        }
        return kMinMass;
    }

    // ---- building ----
    void Resolve();
    void ResolveCollider(ColliderState& cs);
    void BuildShape(ColliderState& cs);
    BodyState* FindOwner(Collider& c);
    void Detach(ColliderState& cs);
    void Rebuild(BodyState& b);
    void Unbuild(BodyState& b);
    void ConfigureMotion(BodyState& b);
    void ApplyGravity(BodyState& b);
    void ApplyDamping(BodyState& b);
    void ApplyCcd(BodyState& b);
    void SweepFastBodies();
    void UpdateCastLayers(BodyState& b) {
        b.castLayers = 0;
        for (const ColliderState* cs : b.colliders) b.castLayers |= Group(cs->layer);
    }
    // Whether a cast with `mask` should look at a broadphase entry at all.
    bool CastSees(const btBroadphaseProxy* p, int mask) const {
        const auto* obj = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (obj->getUserIndex() == kBodyTag) return (static_cast<const BodyState*>(obj->getUserPointer())->castLayers & mask) != 0;
        return (p->m_collisionFilterGroup & mask) != 0;
    }
    void AddToWorld(BodyState& b);
    void RecordLocal(BodyState& b);
    btTransform ChildPose(const btTransform& objectWorld, const ColliderState& cs) const;
    void UpdateChildren(BodyState& b, const btTransform& objectWorld);
    void SortOrder();
    void Wake(const btCollisionObject* obj);
    void BuildJoints();
    void BuildJoint(JointState& js);
    void RemoveConstraint(JointState& js);

    // ---- the step ----
    void CheckColliders();
    void SyncBodies();
    void SyncJoints();
    void WriteBack();
    void DispatchContacts();

    // ---- lookups ----
    ColliderState* ColliderOf(const btCollisionObject* obj, int child) const;
    // The collider of an object made of exactly one; null for a compound or an empty body.
    ColliderState* SingleColliderOf(const btCollisionObject* obj) const {
        if (obj->getUserIndex() == kStaticTag) return static_cast<ColliderState*>(obj->getUserPointer());
        if (obj->getUserIndex() != kBodyTag) return nullptr;
        const auto* b = static_cast<const BodyState*>(obj->getUserPointer());
        return b->compound || b->colliders.size() != 1 ? nullptr : b->colliders[0];
    }
    btTransform ShapeWorld(const ColliderState& cs) const;
    bool InMask(const ColliderState& cs, int mask) const { return (mask >> (cs.c->gameObject().layer & 31)) & 1; }
    RaycastHit Hit(const ColliderState& cs, const btVector3& point, const btVector3& normal, float distance) const;
    bool OverlapsAtStart(const btVector3& centre, btScalar radius, const ColliderState& cs) const;
    btVector3 VelocityOf(const ColliderState& cs) const;

    void RemoveCollider(Collider& c);
    void RemoveBody(Rigidbody& rb);
    void RemoveJoint(Joint& j);
};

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
    if (jointsPending) BuildJoints();
    if (orderDirty) SortOrder();
}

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
    world.addCollisionObject(obj.get(), Group(cs.layer), Mask(cs.layer));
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
        Wake(cs.object.get());
        world.removeCollisionObject(cs.object.get());
        cs.object.reset();
    }
    cs.active = false;
}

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
    UpdateCastLayers(b);
    b.unitInertia = unitInertia;
    b.mass = rb.mass;
    const float m = EffectiveMass(b);
    btRigidBody::btRigidBodyConstructionInfo info(m, nullptr, shape, unitInertia * m);
    b.body = std::make_unique<btRigidBody>(info);
    const btTransform pose = objectWorld * b.principal;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyTag);
    if (shape == &emptyShape)
        b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    b.kinematic = rb.isKinematic;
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
    for (auto& js : joints)
        if (js->constraint && (js->a == &b || js->b == &b)) RemoveConstraint(*js);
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
        body.forceActivationState(DISABLE_DEACTIVATION);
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
    for (BodyState* b : order) {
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

void PhysicsWorld::Impl::AddToWorld(BodyState& b) {
    const bool collides = !b.colliders.empty();
    world.addRigidBody(b.body.get(), collides ? Group(b.layer) : 0, collides ? Mask(b.layer) : 0);
}

void PhysicsWorld::Impl::RecordLocal(BodyState& b) {
    const Transform& t = b.rb->transform();
    b.lastLocalPos = t.localPosition();
    b.lastLocalRot = t.localRotation();
    b.lastParent = t.parent();
}

void PhysicsWorld::Impl::UpdateChildren(BodyState& b, const btTransform& objectWorld) {
    bool changed = false;
    for (int i = 0; i < static_cast<int>(b.colliders.size()); ++i) {
        const btTransform target = b.principalInv * ChildPose(objectWorld, *b.colliders[i]);
        if (!SamePose(target, b.compound->getChildTransform(i))) {
            b.compound->updateChildTransform(i, target, false);
            changed = true;
        }
    }
    if (changed) b.compound->recalculateLocalAabb();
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
}

void PhysicsWorld::Impl::Wake(const btCollisionObject* obj) {
    // Bodies resting on something that goes away must not stay asleep in the air.
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getBody0() == obj) const_cast<btCollisionObject*>(m->getBody1())->activate();
        else if (m->getBody1() == obj) const_cast<btCollisionObject*>(m->getBody0())->activate();
    }
}

void PhysicsWorld::Impl::RemoveConstraint(JointState& js) {
    if (js.constraint) {
        world.removeConstraint(js.constraint.get());
        js.constraint.reset();
    }
    js.a = js.b = nullptr;
    jointsPending = true;
}

void PhysicsWorld::Impl::BuildJoints() {
    jointsPending = false;
    for (auto& js : joints)
        if (!js->constraint) BuildJoint(*js);
}

void PhysicsWorld::Impl::BuildJoint(JointState& js) {
    Joint& j = *js.j;
    if (!j.gameObject().activeInHierarchy()) return;
    Rigidbody* rbA = j.gameObject().GetComponent<Rigidbody>();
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
            auto hinge = std::make_unique<btHingeConstraint>(*a->body, bodyB, frameA, frameB);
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
    world.addConstraint(js.constraint.get(), !j.enableCollision);
}

// ---------------------------------------------------------------- the step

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
        if (!cs.active || !cs.object || cs.dirty) continue;
        btCollisionObject& obj = *cs.object;
        if (c.gameObject().layer != cs.layer) {
            cs.layer = c.gameObject().layer;
            world.removeCollisionObject(&obj);
            world.addCollisionObject(&obj, Group(cs.layer), Mask(cs.layer));
        }
        const btTransform pose = Pose(c.transform());
        if (!SamePose(pose, cs.lastPose)) {
            cs.lastPose = pose;
            obj.setWorldTransform(pose * cs.offset);
            world.updateSingleAabb(&obj);
            Wake(&obj);
        }
    }
}

void PhysicsWorld::Impl::SyncBodies() {
    for (BodyState* bp : order) {
        BodyState& b = *bp;
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        if (rb.isKinematic != b.kinematic) {
            // Turning dynamic it starts still, unless SetVelocity was called since the switch.
            world.removeRigidBody(&body);
            b.kinematic = rb.isKinematic;
            ConfigureMotion(b);
            AddToWorld(b);
        }
        if (rb.mass != b.mass) {
            b.mass = rb.mass;
            if (!b.kinematic) {
                const float m = EffectiveMass(b);
                body.setMassProps(m, b.unitInertia * m);
                body.updateInertiaTensor();
                ApplyGravity(b);
            }
        }
        if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) ApplyDamping(b);
        if (rb.useGravity != b.gravity) {
            b.gravity = rb.useGravity;
            ApplyGravity(b);
            body.activate(true);
        }
        if ((rb.collisionDetectionMode == CollisionDetectionMode::Continuous) != b.ccd) ApplyCcd(b);
        if (rb.gameObject().layer != b.layer) {
            b.layer = rb.gameObject().layer;
            world.removeRigidBody(&body);
            AddToWorld(b);
        }

        Transform& t = rb.transform();
        if (b.kinematic) {
            // Bullet derives the kinematic velocity from the move, so pushed bodies get it.
            const btTransform objectWorld = Pose(t);
            body.setWorldTransform(objectWorld * b.principal);
            if (b.movingChildren) UpdateChildren(b, objectWorld);
            Access::PendingForce(rb) = Vector3(0);
            continue;
        }
        if (t.parent() != b.lastParent || t.localPosition() != b.lastLocalPos || t.localRotation() != b.lastLocalRot) {
            // Game code placed the body (an arrow turned along its flight): it starts from there.
            if (t.parent() != b.lastParent) orderDirty = true;
            const btTransform pose = Pose(t) * b.principal;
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
    }
}

void PhysicsWorld::Impl::SyncJoints() {
    // A joint between bodies that cannot move (a living fighter's kinematic limbs) is idle.
    for (auto& js : joints) {
        if (!js->constraint) continue;
        const bool live = (js->a && !js->a->kinematic) || (js->b && !js->b->kinematic);
        if (js->constraint->isEnabled() != live) js->constraint->setEnabled(live);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    if (orderDirty) SortOrder();
    for (BodyState* b : order) {
        if (b->kinematic || !b->body->isActive()) continue;
        const btTransform pose = b->body->getWorldTransform() * b->principalInv;
        Transform& t = b->rb->transform();
        t.SetPositionAndRotation(Gl(pose.getOrigin()), Gl(pose.getRotation()));
        RecordLocal(*b);
    }
}

ColliderState* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* obj, int child) const {
    if (obj->getUserIndex() == kStaticTag) return static_cast<ColliderState*>(obj->getUserPointer());
    if (obj->getUserIndex() != kBodyTag) return nullptr;
    const auto* b = static_cast<const BodyState*>(obj->getUserPointer());
    if (b->colliders.empty()) return nullptr;
    if (child < 0 || child >= static_cast<int>(b->colliders.size())) child = 0;
    return b->colliders[static_cast<size_t>(child)];
}

btVector3 PhysicsWorld::Impl::VelocityOf(const ColliderState& cs) const {
    if (!cs.body || !cs.body->body) return btVector3(0, 0, 0);
    return cs.body->kinematic ? cs.body->body->getLinearVelocity() : cs.body->preVelocity;
}

void PhysicsWorld::Impl::DispatchContacts() {
    struct PointRec {
        PairKey key;
        ColliderState* first;   // the lower id
        ColliderState* second;
        btVector3 onFirst, onSecond, normalToFirst;
        float distance;
    };
    std::vector<PointRec> recs;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderState* a = ColliderOf(m->getBody0(), pt.m_index0);
            ColliderState* b = ColliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            // Bullet's normal on B points from B toward A.
            if (a->id < b->id)
                recs.push_back({{a->id, b->id}, a, b, pt.getPositionWorldOnA(), pt.getPositionWorldOnB(), pt.m_normalWorldOnB,
                                pt.getDistance()});
            else
                recs.push_back({{b->id, a->id}, b, a, pt.getPositionWorldOnB(), pt.getPositionWorldOnA(), -pt.m_normalWorldOnB,
                                pt.getDistance()});
        }
    }
    std::stable_sort(recs.begin(), recs.end(), [](const PointRec& x, const PointRec& y) { return x.key < y.key; });

    struct Delivery {
        Ref<GameObject> target;
        Contact contact;
    };
    std::vector<Delivery> deliveries;
    std::vector<PairKey> nowTouching;
    std::vector<std::pair<PairKey, btVector3>> nowApproaching;
    const auto approachOf = [this](const PairKey& key) -> const btVector3* {
        auto it = std::lower_bound(approaching.begin(), approaching.end(), key,
                                   [](const std::pair<PairKey, btVector3>& e, const PairKey& k) { return e.first < k; });
        return it != approaching.end() && it->first == key ? &it->second : nullptr;
    };
    for (size_t begin = 0; begin < recs.size();) {
        size_t end = begin;
        float nearest = recs[begin].distance;
        while (end < recs.size() && recs[end].key == recs[begin].key) nearest = std::min(nearest, recs[end++].distance);
        const PairKey key = recs[begin].key;
        ColliderState& f = *recs[begin].first;
        ColliderState& s = *recs[begin].second;
        const bool was = std::binary_search(touching.begin(), touching.end(), key);
        const bool now = nearest <= kBeginDistance || (was && nearest <= kKeepDistance);
        // The solver slows bodies while they close the last gap, so the velocity
        // at the meeting is the one from when the pair first came near.
        const btVector3* approach = approachOf(key);
        const btVector3 relative = approach ? *approach : VelocityOf(s) - VelocityOf(f);
        if (now) nowTouching.push_back(key);
        else nowApproaching.push_back({key, relative});
        if (now && !was) {
            std::sort(recs.begin() + static_cast<long>(begin), recs.begin() + static_cast<long>(end),
                      [](const PointRec& x, const PointRec& y) { return x.distance < y.distance; });
            // Each side: the collider's object, then its body's object when that is another one.
            for (int side = 0; side < 2; ++side) {
                const bool selfIsFirst = side == 0;
                ColliderState& self = selfIsFirst ? f : s;
                ColliderState& other = selfIsFirst ? s : f;
                Contact c;
                c.gameObject = &other.c->gameObject();
                c.collider = other.c;
                c.rigidbody = other.body ? other.body->rb : nullptr;
                c.thisCollider = self.c;
                c.relativeVelocity = Gl(selfIsFirst ? relative : -relative);
                for (size_t k = begin; k < end && recs[k].distance <= kKeepDistance; ++k) {
                    const PointRec& r = recs[k];
                    ContactPoint cp;
                    cp.point = Gl(selfIsFirst ? r.onSecond : r.onFirst);
                    cp.normal = Gl(selfIsFirst ? r.normalToFirst : -r.normalToFirst);
                    cp.separation = r.distance;
                    c.contacts.push_back(cp);
                }
                GameObject* own = &self.c->gameObject();
                GameObject* bodyObject = self.body ? &self.body->rb->gameObject() : nullptr;
                deliveries.push_back({own, c});
                if (bodyObject && bodyObject != own) deliveries.push_back({bodyObject, std::move(c)});
            }
        }
        begin = end;
    }
    std::sort(nowTouching.begin(), nowTouching.end());
    touching.swap(nowTouching);
    std::sort(nowApproaching.begin(), nowApproaching.end(),
              [](const std::pair<PairKey, btVector3>& x, const std::pair<PairKey, btVector3>& y) { return x.first < y.first; });
    approaching.swap(nowApproaching);

    // Handlers may add, hide, move or destroy anything: they run after the step's bookkeeping.
    for (const Delivery& d : deliveries) {
        if (!d.target || !d.contact.thisCollider) continue;
        GameObject& go = *d.target;
        for (size_t i = 0; i < go.components().size(); ++i) {
            Component* comp = go.components()[i].get();
            if (comp->created() && comp->Alive()) comp->OnContact(d.contact);
        }
    }
}

// ---------------------------------------------------------------- casts

btTransform PhysicsWorld::Impl::ShapeWorld(const ColliderState& cs) const {
    if (cs.object) return cs.object->getWorldTransform();
    const BodyState& b = *cs.body;
    if (!b.compound) return b.body->getWorldTransform();
    for (size_t i = 0; i < b.colliders.size(); ++i)
        if (b.colliders[i] == &cs) return b.body->getWorldTransform() * b.compound->getChildTransform(static_cast<int>(i));
    return b.body->getWorldTransform();
}

RaycastHit PhysicsWorld::Impl::Hit(const ColliderState& cs, const btVector3& point, const btVector3& normal,
                                   float distance) const {
    RaycastHit h;
    h.collider = cs.c;
    h.gameObject = &cs.c->gameObject();
    h.rigidbody = cs.body ? cs.body->rb : nullptr;
    h.point = Gl(point);
    const btScalar len = normal.length();
    h.normal = len > 0 ? Gl(normal / len) : Vector3(0, 1, 0);
    h.distance = distance;
    return h;
}

bool PhysicsWorld::Impl::OverlapsAtStart(const btVector3& centre, btScalar radius, const ColliderState& cs) const {
    // Our shapes are boxes, spheres and capsules: the sphere's depth in each is plain geometry.
    const btVector3 local = ShapeWorld(cs).invXform(centre);
    const btCollisionShape& shape = *cs.shape;
    btScalar reach = radius - kStartOverlap;
    btVector3 gap;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            gap.setValue(std::max(std::abs(local.x()) - half.x(), btScalar(0)), std::max(std::abs(local.y()) - half.y(), btScalar(0)),
                         std::max(std::abs(local.z()) - half.z(), btScalar(0)));
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            gap = local;
            reach += static_cast<const btSphereShape&>(shape).getRadius();
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const int axis = capsule.getUpAxis();
            gap = local;
            gap[axis] = std::max(std::abs(local[axis]) - capsule.getHalfHeight(), btScalar(0));
            reach += capsule.getRadius();
            break;
        }
        default: return false;
    }
    return reach > 0 && gap.length2() < reach * reach;
}

namespace {

// Clips the cast [0, length] along `dir` to a box; false when it misses the box.
bool ClipToBox(const btVector3& origin, const btVector3& dir, const btVector3& lo, const btVector3& hi, float& length) {
    float tmin = 0, tmax = length;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(dir[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - origin[i]) / dir[i], t2 = (hi[i] - origin[i]) / dir[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    length = tmax;
    return true;
}

int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
    return info && info->m_shapePart == -1 ? info->m_triangleIndex : 0;
}

}  // namespace

// ====================================================================== PhysicsWorld

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) { gCurrent = this; }

PhysicsWorld::~PhysicsWorld() {
    impl_.reset();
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
    m.CheckColliders();
    m.Resolve();
    m.SyncBodies();
    m.SyncJoints();
    // One step of exactly `step`: the world's clock already cut game time into steps.
    m.world.stepSimulation(step, 0);
    m.SweepFastBodies();
    m.WriteBack();
    m.DispatchContacts();
}

void PhysicsWorld::Add(Rigidbody& rb) {
    Impl& m = *impl_;
    if (Access::State(rb)) return;
    auto b = std::make_unique<BodyState>();
    b->rb = &rb;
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
    cs->id = Id(c);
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
    js->wantsConnected = j.connectedBody.Get() != nullptr;
    Access::State(j) = js.get();
    m.joints.push_back(std::move(js));
    m.jointsPending = true;
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c) {
    ColliderState* cs = Access::State(c);
    if (!cs) return;
    Detach(*cs);
    std::erase(dirtyColliders, cs);
    Access::State(c) = nullptr;
    SwapRemove(colliders, cs);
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
    Access::State(rb) = nullptr;
    SwapRemove(bodies, b);
}

void PhysicsWorld::Impl::RemoveJoint(Joint& j) {
    JointState* js = Access::State(j);
    if (!js) return;
    RemoveConstraint(*js);
    Access::State(j) = nullptr;
    SwapRemove(joints, js);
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
    if (b && b->body && (!b->kinematic || rb.isKinematic)) return Gl(b->body->getLinearVelocity());
    return rb.isKinematic ? Vector3(0) : Access::Velocity(rb);
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, const Vector3& v) {
    Access::Velocity(rb) = v;
    BodyState* b = Access::State(rb);
    if (b && b->body && !b->kinematic) {
        b->body->setLinearVelocity(Bt(v));
        b->body->activate(true);
    }
}

Vector3 PhysicsWorld::AngularVelocity(const Rigidbody& rb) const {
    const BodyState* b = Access::State(rb);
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
    Prepare();
    const ColliderState* cs = Access::State(c);
    return cs && cs->body ? cs->body->rb : nullptr;
}

bool PhysicsWorld::JointBuilt(const Joint& j) const {
    const JointState* js = Access::State(j);
    return js && js->constraint;
}

bool PhysicsWorld::Cast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, int layerMask,
                        RaycastHit* first, std::vector<RaycastHit>* all) {
    Impl& m = *impl_;
    m.Resolve();
    const float len = glm::length(direction);
    if (!(len > 1e-8f) || !(maxDistance > 0) || !std::isfinite(len)) return false;
    const btVector3 from = Bt(origin);
    const btVector3 dir = Bt(direction / len);
    float length = std::min(maxDistance, kMaxCastDistance);
    // Nothing lies outside the broadphase bounds: a long cast is clipped to them, which
    // keeps Bullet's hit fraction precise for "no limit" rays.
    btVector3 lo, hi;
    m.broadphase.getBroadphaseAabb(lo, hi);
    const btVector3 pad(radius + 1, radius + 1, radius + 1);
    if (!ClipToBox(from, dir, lo - pad, hi + pad, length)) return false;
    const btVector3 to = from + dir * length;

    RaycastHit best;
    bool found = false;
    if (radius <= 0) {
        struct RayCallback : btCollisionWorld::RayResultCallback {
            Impl* m;
            int mask;
            btVector3 from, dir;
            float length;
            std::vector<RaycastHit>* all;
            RaycastHit* best;
            bool* found;
            bool needsCollision(btBroadphaseProxy* p) const override { return m->CastSees(p, mask); }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
                const ColliderState* cs = m->ColliderOf(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
                if (!cs || !m->InMask(*cs, mask)) return m_closestHitFraction;
                const btVector3 n =
                    normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                const float d = r.m_hitFraction * length;
                RaycastHit h = m->Hit(*cs, from + dir * d, n, d);
                if (all) {
                    all->push_back(h);
                    return m_closestHitFraction;
                }
                *best = h;
                *found = true;
                m_closestHitFraction = r.m_hitFraction;
                m_collisionObject = r.m_collisionObject;
                return r.m_hitFraction;
            }
        } cb;
        cb.m = &m;
        cb.mask = layerMask;
        cb.from = from;
        cb.dir = dir;
        cb.length = length;
        cb.all = all;
        cb.best = &best;
        cb.found = &found;
        m.world.rayTest(from, to, cb);
    } else {
        btSphereShape sphere(radius);
        const btTransform start(btQuaternion::getIdentity(), from), stop(btQuaternion::getIdentity(), to);
        struct SweepCallback : btCollisionWorld::ConvexResultCallback {
            Impl* m;
            int mask;
            float length;
            btSphereShape* sphere;
            const btTransform* start;
            std::vector<RaycastHit>* all;
            RaycastHit* best;
            bool* found;
            bool needsCollision(btBroadphaseProxy* p) const override {
                if (!m->CastSees(p, mask)) return false;
                // A single shape the sphere starts in is skipped before Bullet sweeps it at all.
                const ColliderState* cs = m->SingleColliderOf(static_cast<const btCollisionObject*>(p->m_clientObject));
                return !(cs && m->OverlapsAtStart(start->getOrigin(), sphere->getRadius(), *cs));
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
                const ColliderState* cs = m->ColliderOf(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo));
                if (!cs || !m->InMask(*cs, mask)) return m_closestHitFraction;
                const float d = r.m_hitFraction * length;
                // Bullet reports some starting overlaps and not others; none is the rule here
                // (this catches the colliders of compound bodies).
                if (d < kStartOverlap && m->OverlapsAtStart(start->getOrigin(), sphere->getRadius(), *cs)) return m_closestHitFraction;
                const btVector3 n = normalInWorld
                                        ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                RaycastHit h = m->Hit(*cs, r.m_hitPointLocal, n, d);
                if (all) {
                    all->push_back(h);
                    return m_closestHitFraction;
                }
                *best = h;
                *found = true;
                m_closestHitFraction = r.m_hitFraction;
                return r.m_hitFraction;
            }
        } cb;
        cb.m = &m;
        cb.mask = layerMask;
        cb.length = length;
        cb.sphere = &sphere;
        cb.start = &start;
        cb.all = all;
        cb.best = &best;
        cb.found = &found;
        m.world.convexSweepTest(&sphere, start, stop, cb, 0);
    }
    if (all) {
        std::stable_sort(all->begin(), all->end(), [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
        return !all->empty();
    }
    if (found && first) *first = best;
    return found;
}

// ---------------------------------------------------------------- registration

namespace {
[[maybe_unused]] const bool registered = Engine::AddModuleFactory(200, [](const EngineOptions&) -> std::unique_ptr<Module> {
    PhysicsSettings settings;
    std::string error;
    if (!PhysicsSettings::Load(settings, error)) {
        Debug::LogError(error);
        if (World* w = World::CurrentOrNull()) w->Fail(2, error);
        settings = PhysicsSettings{};
    }
    return std::make_unique<PhysicsWorld>(settings);
});
}  // namespace

}  // namespace platform
