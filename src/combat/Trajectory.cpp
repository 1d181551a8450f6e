#include "combat/Trajectory.h"

#include "platform/core/GameObject.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"

#include <algorithm>

using game::Trajectory;

ARCHERY_KIND(Trajectory) {
    // Every dot is an object made on creation: a bound keeps a typo from making millions.
    kind.Field("countTrajectoryDot", &Trajectory::countTrajectoryDot, {0, 1000})
        .Field("timeStep", &Trajectory::timeStep)
        .Field("prefabDot", &Trajectory::prefabDot)
        .Op("DisableTrajectory", &Trajectory::DisableTrajectory);
}

namespace game {

using platform::Vector3;

namespace {
// The probe around each sample: a sphere swept a little along +x.
constexpr float kProbeRadius = 1;
constexpr float kProbeSweep = 0.3f;
[[maybe_unused]] const bool registered = platform::Engine::AddResetHook([] { Trajectory::Instance = nullptr; });
}

void Trajectory::OnCreate() {
    Instance = this;
    for (int i = 0; i < countTrajectoryDot; ++i) {
        platform::GameObject* dot = platform::Instantiate(prefabDot);
        dots.emplace_back(dot);
    }
}

void Trajectory::DisableTrajectory() {
    // The list, not the field, bounds the loop: a count changed after creation
    // must not reach past the dots that exist.
    const int n = std::min(countTrajectoryDot, static_cast<int>(dots.size()));
    for (int i = 0; i < n; ++i)
        if (dots[i]) dots[i]->SetActive(false);
}

void Trajectory::SetTrajectory(const Vector3& force, const Vector3& startPos, float accuracyWeapon, float power) {
    bool cut = false;
    const int n = std::min(countTrajectoryDot, static_cast<int>(dots.size()));
    for (int i = 0; i < n; ++i) {
        // power × timeStep × i² / 225: a weak draw gives a short dense line, a full one a long sparse line.
        const float t = (power / 45.f) * (timeStep * static_cast<float>(i)) * static_cast<float>(i) / 5.f;
        const Vector3 p = CalculatePosition(t, force, startPos, accuracyWeapon);
        platform::GameObject* dot = dots[i].Get();
        if (p != Vector3(0, 0, 0)) {
            if (dot) dot->transform.SetPosition(p);
        } else {
            cut = true;
        }
        if (dot && dot->activeSelf() == cut) dot->SetActive(!cut);
    }
}

Vector3 Trajectory::CalculatePosition(float elapsedTime, const Vector3& force, const Vector3& startPos,
                                      float accuracyWeapon) {
    const float t = elapsedTime;
    const Vector3 p = platform::Physics::gravity() * t * t * 0.5f * accuracyWeapon + force * t + startPos;
    // Most samples are nowhere near an enemy: one sphere around the whole sweep
    // finds every shape it could meet, and without an enemy among them the
    // exact tests below are not needed.
    const Vector3 along(kProbeSweep, 0, 0);
    bool near = false;
    for (const platform::Collider* c : platform::Physics::OverlapSphere(p + along * 0.5f, kProbeRadius + kProbeSweep * 0.5f))
        near = near || c->gameObject().CompareTag("Enemy");
    if (!near) return p;
    // Every shape the sweep meets, not just the nearest: a nearer shape of
    // another kind (the ground, a horse, the player) must not hide an enemy.
    for (const platform::RaycastHit& hit : platform::Physics::SphereCastAll(p, kProbeRadius, Vector3(1, 0, 0), kProbeSweep))
        if (hit.gameObject && hit.gameObject->CompareTag("Enemy")) return Vector3(0, 0, 0);
    // A sweep does not report the shapes it starts inside, and a sample inside
    // an enemy is the plainest contact of all: without this the line ran on
    // through every enemy.
    for (const platform::Collider* c : platform::Physics::OverlapSphere(p, kProbeRadius))
        if (c->gameObject().CompareTag("Enemy")) return Vector3(0, 0, 0);
    return p;
}

}  // namespace game
