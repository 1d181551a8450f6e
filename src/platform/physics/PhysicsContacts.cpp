// Contacts: which collider pairs began touching in a step, delivered to the
// components of both sides; and waking what rested on something that went.
#include "platform/physics/PhysicsWorldImpl.h"

#include "platform/physics/Contact.h"

#include <algorithm>

namespace platform {

void PhysicsWorld::Impl::Wake(const btCollisionObject* obj) {
    // Bodies resting on something that goes away must not stay asleep in the air.
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getBody0() == obj) const_cast<btCollisionObject*>(m->getBody1())->activate();
        else if (m->getBody1() == obj) const_cast<btCollisionObject*>(m->getBody0())->activate();
    }
}

void PhysicsWorld::Impl::WakeOverlapping(const btCollisionObject& obj) {
    // A static collider that appears or moves where bodies sleep: they wake and meet it.
    // Only what the layer matrix lets it touch (a tap target wakes nothing).
    const btBroadphaseProxy* self = obj.getBroadphaseHandle();
    // Colliding with nothing (a tap target, rescaled each step of its fighter's entrance): nothing to look for.
    if (!self || !self->m_collisionFilterMask) return;
    struct Waker : btBroadphaseAabbCallback {
        const btBroadphaseProxy* self;
        bool process(const btBroadphaseProxy* p) override {
            if (!(p->m_collisionFilterGroup & self->m_collisionFilterMask) || !(self->m_collisionFilterGroup & p->m_collisionFilterMask))
                return true;
            auto* other = static_cast<btCollisionObject*>(p->m_clientObject);
            if (!other->isStaticOrKinematicObject()) other->activate();
            return true;
        }
    } waker;
    waker.self = self;
    btVector3 lo, hi;
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), lo, hi);
    broadphase.aabbTest(lo, hi, waker);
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
    return cs.body->kinematic ? KinematicVelocity(*cs.body, false) : cs.body->preVelocity;
}

void PhysicsWorld::Impl::DispatchContacts() {
    // Kept between steps, so a step allocates nothing for its bookkeeping.
    std::vector<PointRec>& recs = contactPoints;
    recs.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderState* a = ColliderOf(m->getBody0(), pt.m_index0);
            ColliderState* b = ColliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            // Bullet's normal on B points from B toward A.
            const auto at = static_cast<uint32_t>(recs.size());
            if (a->id < b->id)
                recs.push_back({{a->id, b->id}, at, a, b, pt.getPositionWorldOnA(), pt.getPositionWorldOnB(), pt.m_normalWorldOnB,
                                pt.getDistance()});
            else
                recs.push_back({{b->id, a->id}, at, b, a, pt.getPositionWorldOnB(), pt.getPositionWorldOnA(), -pt.m_normalWorldOnB,
                                pt.getDistance()});
        }
    }
    // By pair, then in the order Bullet gave them.
    std::sort(recs.begin(), recs.end(),
              [](const PointRec& x, const PointRec& y) { return x.key < y.key || (x.key == y.key && x.at < y.at); });

    struct Delivery {
        Ref<GameObject> target;
        Contact contact;
    };
    std::vector<Delivery> deliveries;
    std::vector<PairKey>& nowTouching = touchingNext;
    std::vector<std::pair<PairKey, btVector3>>& nowApproaching = approachingNext;
    nowTouching.clear();
    nowApproaching.clear();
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

}  // namespace platform
