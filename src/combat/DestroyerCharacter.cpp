#include "combat/DestroyerCharacter.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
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
}  // namespace

void DestroyerCharacter::OnStart() { Instance = this; }

void DestroyerCharacter::OnUpdate() {
    const float dt = Time::deltaTime();
    std::erase_if(settling_, [dt](Settling& s) { return Settle(s, dt); });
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
    if (s.age < kMinAge || s.stillLooks < kStillLooks) return false;
    for (const Ref<Rigidbody>& part : s.parts)
        if (part) part->isKinematic = true;
    return true;
}

void DestroyerCharacter::AddDeadCharacter(GameObject* gm) {
    // One eviction per call keeps the list at maxCount. With maxCount 0 the list
    // can be empty here; there is nothing to evict then (it holds at most one body).
    if (static_cast<int>(DeadCharacters.size()) >= maxCount && !DeadCharacters.empty()) {
        if (DeadCharacters.front()) Destroy(DeadCharacters.front().Get());
        DeadCharacters.erase(DeadCharacters.begin());
    }
    DeadCharacters.push_back(gm);
    if (gm) {
        Settling s;
        s.body = gm;
        settling_.push_back(std::move(s));
    }
}

}  // namespace game
