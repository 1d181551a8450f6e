// Ray and sphere casts against the Bullet world, with layer masks and the
// rule that a collider a sphere starts inside is not reported.
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace platform {

// World transform of one collider's shape, which `OverlapsAtStart` needs to bring a point into
// shape space. A collider with its own collision object answers directly; otherwise its body
// answers, with the child's offset applied on the right when the body is a compound.
btTransform PhysicsWorld::Impl::ShapeWorld(const ColliderState& cs) const {
    if (cs.object) return cs.object->getWorldTransform();
    const BodyState& b = *cs.body;
    if (!b.compound) return b.body->getWorldTransform();
    // `colliders` and the compound's children must stay in the same order, since the index found
    // in one is used in the other. `ColliderOf` relies on the same pairing.
    for (size_t i = 0; i < b.colliders.size(); ++i)
        if (b.colliders[i] == &cs) return b.body->getWorldTransform() * b.compound->getChildTransform(static_cast<int>(i));
    return b.body->getWorldTransform();
}

// Builds the result both cast callbacks hand out. `point` and `normal` must already be in world
// space; `normal` need not be unit length.
RaycastHit PhysicsWorld::Impl::Hit(const ColliderState& cs, const btVector3& point, const btVector3& normal,
                                   float distance) const {
    RaycastHit h;
    h.collider = cs.c;
    h.gameObject = &cs.c->gameObject();
    h.rigidbody = cs.body ? cs.body->rb : nullptr;
    h.point = Gl(point);
    const btScalar len = normal.length();
    // A zero-length normal cannot be divided by its length, so it becomes straight up and callers
    // still get a unit vector.
    h.normal = len > 0 ? Gl(normal / len) : Vector3(0, 1, 0);
    h.distance = distance;
    return h;
}

// Moves the centre into the shape's own space and measures `gap`, the offset from the shape's
// core: the whole box, a sphere's centre or a capsule's inner segment. It overlaps when the gap is
// shorter than the radii together less `kStartOverlap`, so a sphere that merely touches does not
// count.
bool PhysicsWorld::Impl::OverlapsAtStart(const btVector3& centre, btScalar radius, const ColliderState& cs) const {
    // Our shapes are boxes, spheres and capsules: the sphere's depth in each is plain geometry.
    const btVector3 local = ShapeWorld(cs).invXform(centre);
    const btCollisionShape& shape = *cs.shape;
    btScalar reach = radius - kStartOverlap;
    btVector3 gap;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            // Per axis, how far the centre lies beyond the face, or zero between the faces. With
            // half extents of 1, a centre at (3, 0.5, 0) gives (2, 0, 0); a centre inside gives
            // zero.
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
            // Only the part beyond the segment's end counts along the axis: with a half height of
            // 1, 1.5 leaves 0.5 and 0.8 leaves 0. The caps are covered by adding the radius to
            // `reach`.
            gap[axis] = std::max(std::abs(local[axis]) - capsule.getHalfHeight(), btScalar(0));
            reach += capsule.getRadius();
            break;
        }
        default: return false;
    }
    // The sign is checked first because squaring would turn a negative reach into a positive
    // limit.
    return reach > 0 && gap.length2() < reach * reach;
}

namespace {

// Clips the cast [0, length] along `dir` to a box; false when it misses the box.
bool ClipToBox(const btVector3& origin, const btVector3& dir, const btVector3& lo, const btVector3& hi, float& length) {
    float tmin = 0, tmax = length;
    for (int i = 0; i < 3; ++i) {
        // Nearly parallel to this pair of faces: dividing would blow up, and the cast either stays
        // between them all the way or never gets there.
        if (std::abs(dir[i]) < 1e-12f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - origin[i]) / dir[i], t2 = (hi[i] - origin[i]) / dir[i];
        // Going in the negative direction the far face is met first, so the two are put in order
        // of entry and exit.
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // Only the end moves; the start stays at `origin`. From x = -5 along +x with a box from -1 to
    // 1, entry is 4 and exit is 6, so a length of 100 becomes 6.
    length = tmax;
    return true;
}

// For a compound, Bullet puts the child's index in `m_triangleIndex` and marks it with a shape
// part of -1. Anything else maps to 0, the first collider.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
    return info && info->m_shapePart == -1 ? info->m_triangleIndex : 0;
}

}  // namespace

// A radius of zero or less casts a ray, a larger one sweeps a sphere. With `all`, hits are
// appended to it and `first` is left alone; otherwise the nearest hit goes to `first`, which may
// be null when only the answer matters.
bool PhysicsWorld::Cast(const Vector3& origin, float radius, const Vector3& direction, float maxDistance, int layerMask,
                        RaycastHit* first, std::vector<RaycastHit>* all) {
    Impl& m = *impl_;
    m.Resolve();
    m.FlushAll();
    const float len = glm::length(direction);
    // The comparisons are negated so that NaN fails them too. An infinite `maxDistance` passes and
    // is capped below.
    if (!(len > 1e-8f) || !(maxDistance > 0) || !std::isfinite(len)) return false;
    const btVector3 from = Bt(origin);
    const btVector3 dir = Bt(direction / len);
    float length = std::min(maxDistance, kMaxCastDistance);
    // Nothing lies outside the broadphase bounds: a long cast is clipped to them, which
    // keeps Bullet's hit fraction precise for "no limit" rays.
    btVector3 lo, hi;
    m.broadphase.getBroadphaseAabb(lo, hi);
    // Widened by the radius, because a sphere can touch something inside the bounds while its
    // centre is outside.
    const btVector3 pad(radius + 1, radius + 1, radius + 1);
    if (!ClipToBox(from, dir, lo - pad, hi + pad, length)) return false;
    // The end must come from the clipped `length`: the callbacks turn fractions back into
    // distances with it. At a length of 40, a fraction of 0.25 is 10 units.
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
                // A body's proxy can stand for several colliders, so the mask is checked again on
                // the one hit. Returning the fraction unchanged keeps an ignored hit from hiding
                // what lies behind it.
                if (!cs || !m->InMask(*cs, mask)) return m_closestHitFraction;
                const btVector3 n =
                    normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                const float d = r.m_hitFraction * length;
                RaycastHit h = m->Hit(*cs, from + dir * d, n, d);
                // Leaving the fraction as it was lets Bullet go on to report farther hits as well.
                if (all) {
                    all->push_back(h);
                    return m_closestHitFraction;
                }
                *best = h;
                *found = true;
                // Shrinking the fraction makes Bullet pass over anything farther, which is why
                // `best` can be overwritten without comparing distances.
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
                // A compound body gives no single collider and goes on to the sweep; its children
                // are judged one by one in `addSingleResult`.
                return !(cs && m->OverlapsAtStart(start->getOrigin(), sphere->getRadius(), *cs));
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
                const ColliderState* cs = m->ColliderOf(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo));
                if (!cs || !m->InMask(*cs, mask)) return m_closestHitFraction;
                // How far the sphere's centre travels before touching, not the distance from the
                // origin to the hit point.
                const float d = r.m_hitFraction * length;
                // Bullet reports some starting overlaps and not others; none is the rule here
                // (this catches the colliders of compound bodies).
                if (d < kStartOverlap && m->OverlapsAtStart(start->getOrigin(), sphere->getRadius(), *cs)) return m_closestHitFraction;
                const btVector3 n = normalInWorld
                                        ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                // Despite its name, `m_hitPointLocal` is in world space for a sweep, so it needs
                // no transform.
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
        // Bullet reports hits in no order of distance; the stable sort keeps equal distances in
        // the order they came.
        std::stable_sort(all->begin(), all->end(), [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
        return !all->empty();
    }
    if (found && first) *first = best;
    return found;
}

// Collects candidates by bounding box, then keeps those whose shape the sphere really overlaps. A
// body with several colliders can contribute more than one.
std::vector<Collider*> PhysicsWorld::Overlap(const Vector3& centre, float radius, int layerMask) {
    Impl& m = *impl_;
    m.Resolve();
    m.FlushAll();
    std::vector<Collider*> out;
    if (!(radius >= 0) || !std::isfinite(radius)) return out;
    struct Query : btBroadphaseAabbCallback {
        Impl* m;
        int mask;
        btVector3 centre;
        float radius;
        std::vector<ColliderState*> found;
        bool process(const btBroadphaseProxy* p) override {
            if (!m->CastSees(p, mask)) return true;
            const auto* obj = static_cast<const btCollisionObject*>(p->m_clientObject);
            // Adding `kStartOverlap` cancels the amount `OverlapsAtStart` takes off: a radius of
            // 0.5 against a sphere of radius 1 overlaps at centre distances under 1.5.
            auto test = [&](ColliderState* cs) {
                // The sphere cast's own test of a start inside a shape, widened so the two rules meet.
                if (cs && cs->active && m->InMask(*cs, mask) && m->OverlapsAtStart(centre, radius + kStartOverlap, *cs))
                    found.push_back(cs);
            };
            if (ColliderState* single = m->SingleColliderOf(obj)) test(single);
            else if (obj->getUserIndex() == kBodyTag)
                for (ColliderState* cs : static_cast<const BodyState*>(obj->getUserPointer())->colliders) test(cs);
            return true;
        }
    } query;
    query.m = &m;
    query.mask = layerMask;
    query.centre = Bt(centre);
    query.radius = radius;
    // The box around the sphere also takes in shapes near its corners, which `test` then drops.
    const btVector3 reach(radius, radius, radius);
    m.broadphase.aabbTest(query.centre - reach, query.centre + reach, query);
    // The broadphase's order is its own; ids give the same order on every run.
    std::sort(query.found.begin(), query.found.end(), [](const ColliderState* a, const ColliderState* b) { return a->id < b->id; });
    for (ColliderState* cs : query.found) out.push_back(cs->c);
    return out;
}

}  // namespace platform
