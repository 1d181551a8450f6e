#pragma once
// Inside the physics module (physics/ sources only, never the game): what is
// kept per collider, body and joint beside Bullet's own objects, the helpers
// between our maths and Bullet's, and PhysicsWorld::Impl, whose work is split
// by concept across PhysicsShapes, PhysicsBodies, PhysicsJoints,
// PhysicsSweeps, PhysicsContacts and PhysicsCasts.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CapsuleBoxCollision.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstraintSolver.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace detail {

struct BodyState;
struct JointState;

struct ColliderState {
    Collider* c = nullptr;
    uint64_t id = 0;                  // in the order colliders joined this world, never reused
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
    btTransform lastPose = btTransform::getIdentity();  // static: the object pose Bullet has (or will have, when stale)
    // Static and colliding with nothing (a tap target): Bullet's copy follows it only
    // when a cast looks (Flush), as nothing else can meet it.
    bool stale = false;
    bool listed = false;  // in Impl::staleColliders (once at most)
    uint32_t poseVersion = 0;  // static: the transform's world version when lastPose was read
    Vector3 builtScale{1, 1, 1};  // the world scale the shape was built for
    uint32_t scaleVersion = 0;    // the transform's scale version when builtScale was last compared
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
    // Most bodies are one shape centred on their object: no product needed each step.
    bool principalIsIdentity = true;
    btTransform BodyPose(const btTransform& objectWorld) const { return principalIsIdentity ? objectWorld : objectWorld * principal; }
    btTransform ObjectPose(const btTransform& bodyWorld) const { return principalIsIdentity ? bodyWorld : bodyWorld * principalInv; }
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
    // Kinematic: the transform's world version the body last took its pose from.
    uint32_t poseVersion = 0;
    bool posed = false;
    // Kinematic: nothing could touch it in the last step, so Bullet's copy was left
    // where it was (asleep) and `pending` holds the pose it has by now; `previous`
    // is the pose a step before, which gives its velocity. Casts and anything else
    // that reads Bullet's copy bring it up to date first (Flush).
    bool stale = false;
    bool listed = false;       // in Impl::staleBodies (once at most)
    bool ownVelocity = false;  // its velocity is the one from previous to pending, not Bullet's
    btTransform pending = btTransform::getIdentity();
    btTransform previous = btTransform::getIdentity();
    btVector3 preVelocity{0, 0, 0};
    // Continuous collision: the pose at the start of the step, and how far it must move to be swept.
    btTransform stepStart = btTransform::getIdentity();
    btScalar ccdThreshold = 0;
    // A ball holding the shape, in the body's frame.
    btVector3 localCentre{0, 0, 0};
    btScalar radius = 0;
    int depth = 0;
    bool warnedMass = false;
    // Kinematic and asleep at the last step's start: out of QuietWorld's per-body list.
    bool passedOver = false;
    // The built joints with this body on one side, so rebuilding it need not look at every joint.
    std::vector<JointState*> joints;

    // Kinematic, asleep, and where its transform still is (a frozen dead part): a step has nothing to take.
    bool Parked(const Transform& t) const {
        return !stale && posed && !movingChildren && t.worldVersion() == poseVersion && body->getActivationState() == ISLAND_SLEEPING;
    }
};

struct JointState {
    Joint* j = nullptr;
    size_t index = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
    bool wantsConnected = false;
    bool warned = false;
    bool inWorld = false;  // out of Bullet's world while neither side can move
    bool used = false;     // in Bullet's world at some time since it was made
    // The Rigidbody on the joint's object once found (while it lasts): a rebuild need not look for it.
    Ref<Rigidbody> own;
    // A hinge taken down by a rescale of one side that was never in the world: still as
    // it was made, so the rebuild that follows sets its frames and limits instead of making
    // another (a fighter's entrance rescales its hit zones every step for a second).
    std::unique_ptr<btHingeConstraint> spare;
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

namespace physics {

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

// A pair of colliders by id, lower first.
using PairKey = std::pair<uint64_t, uint64_t>;

inline btTransform Pose(const Transform& t) { return btTransform(Bt(t.rotation()), Bt(t.position())); }
inline float Radians(float degrees) { return degrees * kPi / 180.f; }

inline bool SamePose(const btTransform& a, const btTransform& b) {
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

// Bullet's world, without the work its step does for bodies that sleep: a
// sleeping body's predicted pose is where it is (its velocity is zero), and with
// nothing awake (AnyAwake) the step is not taken at all: there is no island to
// solve, none to put to sleep and no moving kinematic body to wake one.
class QuietWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // A kinematic body asleep (a frozen dead part, a hit zone nothing can reach)
    // is skipped by every per-body pass of a step (motion, forces, activation,
    // integration) yet each of them walks past it: while it sleeps it is left out
    // of their list (not of collisions or casts). The passes treat each body on its
    // own, so the list's order does not matter.
    void PassOver(btRigidBody* body, bool over) {
        if (over) m_nonStaticRigidBodies.remove(body);
        else m_nonStaticRigidBodies.push_back(body);
    }

    // Whether some body is awake. When none is (static colliders never are), a
    // step moves, tests and wakes nothing: all it does is tidy the broadphase.
    bool AnyAwake() const {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->isActive()) return true;
        return false;
    }

protected:
    // Bullet's predictive contacts are for bodies under its own continuous
    // collision, which none is here (the module sweeps fast bodies itself): all
    // the pass then does is reset each body's hit fraction; the poses it predicts
    // go unused.
    void createPredictiveContacts(btScalar timeStep) override {
        bool swept = false;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            m_nonStaticRigidBodies[i]->setHitFraction(1.f);
            swept = swept || m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0;
        }
        if (swept && getDispatchInfo().m_useContinuous) btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        else releasePredictiveContacts();
    }

    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            Damp(*body, timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }

private:
    // btRigidBody::applyDamping, which raises (1 - damping) to the step's length
    // twice for every awake body every step: the bodies share a few dampings,
    // whose powers are kept. (The rest of it is Bullet's additional damping,
    // which the engine never turns on.)
    void Damp(btRigidBody& body, btScalar timeStep) {
        const_cast<btVector3&>(body.getLinearVelocity()) *= DampingPower(body.getLinearDamping(), timeStep);
        const_cast<btVector3&>(body.getAngularVelocity()) *= DampingPower(body.getAngularDamping(), timeStep);
    }
    btScalar DampingPower(btScalar damping, btScalar timeStep) {
        const uint32_t d = math::Bits(damping), t = math::Bits(timeStep);
        for (const Power& p : powers_)
            if (p.damping == d && p.step == t) return p.power;
        if (powers_.size() == 16) powers_.clear();
        powers_.push_back({d, t, btPow(btScalar(1) - damping, timeStep)});
        return powers_.back().power;
    }
    struct Power {
        uint32_t damping, step;  // their bits
        btScalar power;
    };
    std::vector<Power> powers_;
};

template <class T>
inline void SwapRemove(std::vector<std::unique_ptr<T>>& list, T* item) {
    const size_t i = item->index;
    if (i + 1 != list.size()) {
        std::swap(list[i], list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

}  // namespace physics

using namespace physics;

struct PhysicsWorld::Impl {
    explicit Impl(const PhysicsSettings& s) : settings(s) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(Bt(settings.gravity));
        world.getSolverInfo().m_numIterations = settings.solverIterations;
        dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
        // Only what moves gets a new bounding box each step: static colliders and
        // resting or still bodies sleep, and whatever moves one of them wakes it.
        world.setForceUpdateAllAabbs(false);
    }
    ~Impl();

    PhysicsSettings settings;
    LayerFilter filter;
    btDefaultCollisionConfiguration config;
    // Capsules against boxes (limbs on the ground and on torsos) by an exact test.
    CapsuleBoxCollision::CreateFunc capsuleBox{false}, boxCapsule{true};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    ConstraintSolver solver;
    QuietWorld world{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape emptyShape;

    std::vector<std::unique_ptr<ColliderState>> colliders;
    // Ids count within this world, not from the process's object slots, which other
    // worlds before it left free in their own order: what is sorted by id (contacts,
    // overlaps) comes in the same order however many worlds came before.
    uint64_t nextColliderId = 1;
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<std::unique_ptr<JointState>> joints;
    std::vector<ColliderState*> dirtyColliders;
    std::vector<BodyState*> dirtyBodies;
    std::vector<BodyState*> order;  // built bodies, parents before children (write-back order)
    // The dynamic bodies of `order`, in its order: what sweeps and writes back.
    std::vector<BodyState*> dynamicOrder;
    bool dynamicDirty = true;  // `order` or a body's kinematic flag changed since dynamicOrder was made
    // Kinematic bodies left behind in the last step (see BodyState::stale).
    std::vector<BodyState*> staleBodies;
    std::vector<ColliderState*> staleColliders;
    std::vector<JointState*> spareJoints;  // the joints holding a spare, until the next BuildJoints
    // This step's reach of every dynamic body: where it is and where it can get to.
    struct Reach {
        btVector3 lo, hi;
        int group, mask;
    };
    std::vector<Reach> reaches;
    btVector3 reachLo, reachHi;  // the box round all of them
    std::vector<BodyState*> kinematicToSync;
    float lastStep = 0.02f;
    bool orderDirty = false;
    bool jointsPending = false;
    // A joint was built or a body changed between kinematic and dynamic: which joints are in Bullet's world may change.
    bool jointsToSync = false;
    // Collider pairs (lower id first) touching after the last step, sorted; and
    // those near but not touching, with their relative velocity when they came near.
    std::vector<PairKey> touching;
    std::vector<std::pair<PairKey, btVector3>> approaching;
    // DispatchContacts' working lists, kept for their room: every contact point of
    // the step, and the next step's touching and approaching pairs.
    struct PointRec {
        PairKey key;
        uint32_t at;            // its place in Bullet's order
        ColliderState* first;   // the lower id
        ColliderState* second;
        btVector3 onFirst, onSecond, normalToFirst;
        float distance;
    };
    std::vector<PointRec> contactPoints;
    std::vector<PairKey> touchingNext;
    std::vector<std::pair<PairKey, btVector3>> approachingNext;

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
    bool Rescale(ColliderState& cs);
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
    bool UpdateChildren(BodyState& b, const btTransform& objectWorld);
    void SyncKinematic(BodyState& b);
    void AddReach(const BodyState& b);
    bool Reachable(const BodyState& b, const btTransform& pose) const;
    void Flush(BodyState& b);
    void FlushAll();
    void FlushStatic(ColliderState& cs);
    btVector3 KinematicVelocity(const BodyState& b, bool angular) const;
    void SortOrder();
    const std::vector<BodyState*>& DynamicOrder();
    void Wake(const btCollisionObject* obj);
    void WakeOverlapping(const btCollisionObject& obj);
    void BuildJoints();
    void BuildJoint(JointState& js);
    // keep: a hinge never in the world becomes the joint's spare (see JointState::spare).
    void RemoveConstraint(JointState& js, bool keep = false);
    void RemoveConstraints(BodyState& b, bool keep = false);
    void DropSpares();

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

}  // namespace platform
