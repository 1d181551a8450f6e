#include "combat/DestroyerCharacter.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/data/Registry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

#include <algorithm>
#include <utility>

using namespace platform;

namespace game {

ARCHERY_KIND(DestroyerCharacter) {
    kind.Field("DeadCharacters", &DestroyerCharacter::DeadCharacters).Field("maxCount", &DestroyerCharacter::maxCount);
}

namespace {
[[maybe_unused]] const bool kResetInstance = platform::Engine::AddResetHook([] { DestroyerCharacter::Instance = nullptr; });

// A body is looked at every kLookEvery and frozen, once it has been listed for
// kMinAge, when no free part has moved more than kRestDrift between kStillLooks
// looks in a row. Judged by where the parts are, not by their speed: a ragdoll
// at rest trembles at a few tenths of a unit a second without going anywhere,
// while a part still falling, rolling or sliding at more than 0.2 units a
// second moves more than kRestDrift in one look. Settled ragdolls freeze about
// two to three seconds after they fall.
constexpr float kMinAge = 1.0f;      // game seconds
constexpr float kLookEvery = 0.25f;  // game seconds
constexpr int kStillLooks = 2;
constexpr float kRestDrift = 0.05f;  // units
// A body let go again (see Release) was at rest a moment ago: only the parts that
// lost their support move, and a part falling, or tipping over an edge, moves
// well over kRestDrift in its first look. It may freeze again after two looks.
constexpr float kMinAgeLetGo = 2 * kLookEvery;
// A frozen part may have rested on a body that goes when its centre is within
// kNear of the box round that body's colliders and higher than the lowest of
// their centres by kAbove: the bodies lying beside it on the ground stay frozen.
constexpr float kNear = 0.6f;   // units
constexpr float kAbove = 0.1f;  // units

struct Box {
    Vector3 lo{1e30f}, hi{-1e30f};
    float lowest = 1e30f;
    void Add(const Vector3& p, float reach) {
        lo = glm::min(lo, p - Vector3(reach + kNear));
        hi = glm::max(hi, p + Vector3(reach + kNear));
        lowest = std::min(lowest, p.y);
    }
    bool Holds(const Vector3& p) const {
        return glm::all(glm::lessThanEqual(lo, p)) && glm::all(glm::lessThanEqual(p, hi)) && p.y > lowest + kAbove;
    }
};

// How far a collider reaches from its object's position, at most.
float Reach(const Collider& c) {
    const Vector3 s = glm::abs(c.transform().lossyScale());
    const float scale = std::max({s.x, s.y, s.z});
    float half = 0;
    switch (c.type()) {
        case ColliderType::Box: {
            const Vector3 size = glm::abs(static_cast<const BoxCollider&>(c).size);
            half = 0.5f * glm::length(size);
            break;
        }
        case ColliderType::Sphere: half = std::abs(static_cast<const SphereCollider&>(c).radius); break;
        case ColliderType::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            half = std::max(0.5f * std::abs(cap.height), std::abs(cap.radius));
            break;
        }
    }
    return (half + glm::length(c.center)) * scale;
}
}  // namespace

void DestroyerCharacter::OnStart() { Instance = this; }

void DestroyerCharacter::OnUpdate() {
    const float dt = Time::deltaTime();
    std::erase_if(settling_, [this, dt](Settling& s) { return Settle(s, dt); });
}

bool DestroyerCharacter::Settle(Settling& s, float dt) {
    if (!s.body) return true;
    if (!s.found) {
        // Found here, not when listed: a character's own death may free its parts after it is listed.
        s.found = true;
        for (Rigidbody* rb : s.body->GetComponentsInChildren<Rigidbody>(true))
            if (!rb->isKinematic) {
                s.parts.push_back(rb);
                s.seenAt.push_back(rb->transform().position());
            }
        // Nothing free (a boss, a horse that falls by animation): nothing to settle.
        if (s.parts.empty()) return true;
    }
    s.age += dt;
    s.sinceLook += dt;
    if (s.sinceLook < kLookEvery) return false;
    s.sinceLook = 0;
    bool still = true;
    for (size_t i = 0; i < s.parts.size(); ++i) {
        if (!s.parts[i]) continue;
        const Vector3 now = s.parts[i]->transform().position();
        if (glm::length(now - s.seenAt[i]) > kRestDrift) still = false;
        s.seenAt[i] = now;
    }
    s.stillLooks = still ? s.stillLooks + 1 : 0;
    if (s.age < (s.letGo ? kMinAgeLetGo : kMinAge) || s.stillLooks < kStillLooks) return false;
    for (const Ref<Rigidbody>& part : s.parts)
        if (part) part->isKinematic = true;
    frozen_.push_back(std::move(s));
    return true;
}

void DestroyerCharacter::Release(GameObject& going) {
    std::erase_if(frozen_, [](const Settling& f) { return !f.body; });
    Box near;
    for (Collider* c : going.GetComponentsInChildren<Collider>(true)) near.Add(c->transform().position(), Reach(*c));
    // Until nothing more is let go: a body on a body on the one that goes falls too.
    for (bool released = true; released;) {
        released = false;
        for (size_t i = 0; i < frozen_.size(); ++i) {
            Settling& f = frozen_[i];
            bool touches = false;
            for (const Ref<Rigidbody>& part : f.parts)
                if (part && near.Holds(part->transform().position())) touches = true;
            if (!touches) continue;
            for (size_t k = 0; k < f.parts.size(); ++k) {
                if (!f.parts[k]) continue;
                f.parts[k]->isKinematic = false;
                f.seenAt[k] = f.parts[k]->transform().position();
                float reach = 0;
                for (Collider* c : f.parts[k]->gameObject().GetComponents<Collider>()) reach = std::max(reach, Reach(*c));
                near.Add(f.seenAt[k], reach);
            }
            f.age = f.sinceLook = 0;
            f.stillLooks = 0;
            f.letGo = true;
            settling_.push_back(std::move(f));
            frozen_.erase(frozen_.begin() + static_cast<std::ptrdiff_t>(i--));
            released = true;
        }
    }
}

void DestroyerCharacter::AddDeadCharacter(GameObject* gm) {
    // One eviction per call keeps the list at maxCount. With maxCount 0 the list
    // can be empty here; there is nothing to evict then (it holds at most one body).
    if (static_cast<int>(DeadCharacters.size()) >= maxCount && !DeadCharacters.empty()) {
        if (GameObject* oldest = DeadCharacters.front().Get()) {
            Release(*oldest);
            Destroy(oldest);
        }
        DeadCharacters.erase(DeadCharacters.begin());
    }
    DeadCharacters.push_back(gm);
    FreezeWhenSettled(gm);
}

void DestroyerCharacter::FreezeWhenSettled(GameObject* body) {
    if (!body) return;
    Settling s;
    s.body = body;
    settling_.push_back(std::move(s));
}

}  // namespace game
