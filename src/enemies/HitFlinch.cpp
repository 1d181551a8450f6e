#include "enemies/HitFlinch.h"

#include "combat/Character.h"
#include "enemies/Enemy.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/data/Registry.h"

#include <algorithm>

using namespace platform;

namespace game {

ARCHERY_KIND(HitFlinch) {
    kind.Field("body", &HitFlinch::body)
        .Field("head", &HitFlinch::head)
        .Field("bodyLean", &HitFlinch::bodyLean)
        .Field("headLean", &HitFlinch::headLean)
        .Field("duration", &HitFlinch::duration);
}

namespace {

void Offset(const Ref<GameObject>& bone, const Quaternion& by) {
    if (bone) bone->transform.SetLocalRotation(bone->transform.localRotation() * by);
}

// Offset(bone, inverse(applied)), skipped when nothing was applied and the bone holds
// a rotation that this has already left unchanged.
void TakeOff(const Ref<GameObject>& bone, const Quaternion& applied, std::optional<Quaternion>& settled) {
    if (!bone) return;
    Transform& t = bone->transform;
    const bool none = math::SameBits(applied, Quaternion(1, 0, 0, 0));
    const Quaternion before = t.localRotation();
    if (none && settled && math::SameBits(*settled, before)) return;
    t.SetLocalRotation(before * glm::inverse(applied));
    if (none && math::SameBits(t.localRotation(), before)) settled = before;
    else settled.reset();
}

}  // namespace

void HitFlinch::OnStart() {
    character_ = gameObject().GetComponent<Character>();
    enemy_ = gameObject().GetComponent<Enemy>();
    if (character_) lastHealth_ = character_->Health;
}

void HitFlinch::OnUpdate() { Undo(); }

void HitFlinch::OnLateUpdate() {
    if (!character_) return;
    // A dead fighter's bones belong to the ragdoll now.
    if (character_->isDead) {
        age_ = 1e9f;
        return;
    }
    const float health = character_->Health;
    const bool hurt = health < lastHealth_ && health > 0;
    lastHealth_ = health;
    // Held in the ice, it does not move at all.
    if (enemy_ && enemy_->isStan) return;
    if (hurt) {
        age_ = Time::deltaTime();
        side_ = -side_;
    }
    else if (flinching()) age_ += Time::deltaTime();
    if (!flinching()) return;
    const float w = Weight();
    const Vector3 sway(1, 1, side_);
    bodyApplied_ = math::FromEuler(bodyLean * sway * w);
    headApplied_ = math::FromEuler(headLean * sway * w);
    Offset(body, bodyApplied_);
    Offset(head, headApplied_);
}

float HitFlinch::Weight() const {
    if (!(duration > 0)) return 0;
    const float k = std::clamp(age_ / duration, 0.f, 1.f);
    constexpr float kSnap = 0.2f;  // share of the flinch spent jerking back
    const float w = k < kSnap ? k / kSnap : 1 - (k - kSnap) / (1 - kSnap);
    return w * w * (3 - 2 * w);
}

void HitFlinch::Undo() {
    // Undone only while the fighter lives: after death the ragdoll moves the bones and they keep their pose.
    if (character_ && !character_->isDead) {
        TakeOff(body, bodyApplied_, bodySettled_);
        TakeOff(head, headApplied_, headSettled_);
    }
    bodyApplied_ = headApplied_ = Quaternion(1, 0, 0, 0);
}

}  // namespace game
