#include "combat/Trajectory.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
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
// Room round an enemy's shape for where the physics world may still hold it: a
// frame's movement, and a scale (an entrance's shake) whose shape is rebuilt at
// the next physics step.
constexpr float kReachScale = 2;
constexpr float kReachMargin = 1;
[[maybe_unused]] const bool registered = platform::Engine::AddResetHook([] { Trajectory::Instance = nullptr; });

// A sphere holding one collider's shape.
Trajectory::Reach ReachOf(const platform::Collider& c) {
    const Vector3 s = glm::abs(c.transform().lossyScale());
    const float k = std::max({s.x, s.y, s.z});
    float extent = 0;
    switch (c.type()) {
        case platform::ColliderType::Box: extent = glm::length(glm::abs(static_cast<const platform::BoxCollider&>(c).size)) * 0.5f; break;
        case platform::ColliderType::Sphere: extent = std::abs(static_cast<const platform::SphereCollider&>(c).radius); break;
        case platform::ColliderType::Capsule: {
            const auto& capsule = static_cast<const platform::CapsuleCollider&>(c);
            extent = std::max(std::abs(capsule.height) * 0.5f, std::abs(capsule.radius));
            break;
        }
    }
    return {c.transform().TransformPoint(c.center), extent * k * kReachScale + kReachMargin};
}
}  // namespace

std::vector<Trajectory::Reach> Trajectory::EnemyReaches() {
    // Every enemy collider there is, shown or not (a superset of what the casts
    // can meet), one sphere per fighter: round the first part's sphere, grown to
    // hold each other part's.
    std::vector<std::pair<const platform::Transform*, Reach>> fighters;
    for (platform::Component* c : platform::World::Current().IndexOf<platform::Collider>()) {
        if (!c->gameObject().CompareTag("Enemy")) continue;
        const Reach part = ReachOf(*static_cast<platform::Collider*>(c));
        const platform::Transform* root = &c->transform().root();
        auto it = std::find_if(fighters.begin(), fighters.end(), [&](const auto& f) { return f.first == root; });
        if (it == fighters.end()) {
            fighters.emplace_back(root, part);
            continue;
        }
        Reach& all = it->second;
        all.radius = std::max(all.radius, glm::distance(all.centre, part.centre) + part.radius);
    }
    std::vector<Reach> out;
    out.reserve(fighters.size());
    for (const auto& f : fighters) out.push_back(f.second);
    return out;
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
    // Looked up once for the whole line, not once a sample.
    const std::vector<Reach> reaches = EnemyReaches();
    bool cut = false;
    const int n = std::min(countTrajectoryDot, static_cast<int>(dots.size()));
    for (int i = 0; i < n; ++i) {
        platform::GameObject* dot = dots[i].Get();
        // Past the cut the dots are only hidden, where they were: nobody sees
        // them, and looking for enemies round them cost as much as the shown line.
        if (!cut) {
            // power × timeStep × i² / 225: a weak draw gives a short dense line, a full one a long sparse line.
            const float t = (power / 45.f) * (timeStep * static_cast<float>(i)) * static_cast<float>(i) / 5.f;
            const Vector3 p = PositionNear(reaches, t, force, startPos, accuracyWeapon);
            if (p != Vector3(0, 0, 0)) {
                if (dot) dot->transform.SetPosition(p);
            } else {
                cut = true;
            }
        }
        if (dot && dot->activeSelf() == cut) dot->SetActive(!cut);
    }
}

Vector3 Trajectory::CalculatePosition(float elapsedTime, const Vector3& force, const Vector3& startPos,
                                      float accuracyWeapon) {
    return PositionNear(EnemyReaches(), elapsedTime, force, startPos, accuracyWeapon);
}

Vector3 Trajectory::PositionNear(const std::vector<Reach>& reaches, float elapsedTime, const Vector3& force,
                                 const Vector3& startPos, float accuracyWeapon) {
    const float t = elapsedTime;
    const Vector3 p = platform::Physics::gravity() * t * t * 0.5f * accuracyWeapon + force * t + startPos;
    // Most samples are nowhere near an enemy: first a sum against the spheres
    // round the enemies, then one physics sphere round the whole sweep, which
    // finds every shape it could meet; without an enemy in either the exact
    // tests below are not needed.
    const Vector3 mid = p + Vector3(kProbeSweep * 0.5f, 0, 0);
    const float probe = kProbeRadius + kProbeSweep * 0.5f;
    const bool inReach = std::any_of(reaches.begin(), reaches.end(), [&](const Reach& r) {
        const float d = probe + r.radius;
        return glm::dot(mid - r.centre, mid - r.centre) <= d * d;
    });
    if (!inReach) return p;
    bool near = false;
    for (const platform::Collider* c : platform::Physics::OverlapSphere(mid, probe))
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
