// Ray and sphere casts: the first collider along the cast, layer masks (per
// collider, also inside a body made of several), starting inside, all hits.
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using testing_support::TestWorld;

namespace {

constexpr int kDefault = 1 << 0, kIgnore = 1 << 2, kFighter = 1 << 8, kProjectile = 1 << 9, kSelection = 1 << 10;

// Unit boxes along +x: Near (Default) at 2, Fighter at 4, Ignored (IgnoreRaycast)
// at 6, and at 8 a kinematic body whose box A (Projectile layer) and sphere B
// above it (Selection layer) sit on child objects.
class Casts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(w.Build(R"({"objects": [
            {"name": "Near", "position": [2, 0, 0], "components": [{"type": "BoxCollider"}]},
            {"name": "Fighter", "layer": 8, "position": [4, 0, 0], "components": [{"type": "BoxCollider"}]},
            {"name": "Ignored", "layer": 2, "position": [6, 0, 0], "components": [{"type": "BoxCollider"}]},
            {"name": "Body", "layer": 9, "position": [8, 0, 0], "components": [{"type": "Rigidbody", "isKinematic": true}],
             "children": [
                {"name": "A", "layer": 9, "components": [{"type": "BoxCollider"}]},
                {"name": "B", "layer": 10, "position": [0, 2, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]}]}
        ]})"), "");
    }
    TestWorld w;
};

struct Expect {
    const char* object;  // "" when nothing is hit
    float distance;
    const char* body;    // "" for a static collider
    float tolerance = 0.001f;
};

// Bullet rounds box edges by the collision margin (0.02 here): hits on an edge are that close.
constexpr float kEdge = 0.02f;

void Check(TestWorld& w, bool found, const RaycastHit& hit, const Expect& e, const Vector3& origin, const Vector3& dir) {
    if (!*e.object) {
        EXPECT_FALSE(found) << "hit " << (hit.gameObject ? hit.gameObject->Path() : "?");
        return;
    }
    ASSERT_TRUE(found);
    ASSERT_TRUE(hit.gameObject);
    EXPECT_EQ(hit.gameObject->Path(), e.object);
    EXPECT_EQ(hit.collider.Get(), w.Find(e.object)->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, e.distance, e.tolerance);
    if (*e.body) EXPECT_EQ(hit.rigidbody.Get(), w.Find(e.body)->GetComponent<Rigidbody>());
    else EXPECT_FALSE(hit.rigidbody);
    EXPECT_LT(glm::dot(hit.normal, glm::normalize(dir)), 0) << "the normal faces the cast";
    EXPECT_NEAR(glm::length(hit.normal), 1, 1e-4f);
    (void)origin;
}

TEST_F(Casts, RaysFindTheFirstColliderOnTheirLayers) {
    struct Row {
        Vector3 origin, dir;
        float maxDistance;
        int mask;
        Expect expect;
    };
    const Vector3 x{1, 0, 0}, down{0, -1, 0};
    const Row rows[] = {
        {{0, 0, 0}, x, Physics::Infinity, Physics::DefaultRaycastLayers, {"Near", 1.5f, ""}},
        {{0, 0, 0}, {3, 0, 0}, Physics::Infinity, Physics::DefaultRaycastLayers, {"Near", 1.5f, ""}},
        {{0, 0, 0}, x, Physics::Infinity, Physics::DefaultRaycastLayers & ~kDefault, {"Fighter", 3.5f, ""}},
        {{0, 0, 0}, x, Physics::Infinity, kIgnore, {"Ignored", 5.5f, ""}},
        // The default mask skips IgnoreRaycast.
        {{0, 0, 0}, x, Physics::Infinity, Physics::DefaultRaycastLayers & ~(kDefault | kFighter), {"Body/A", 7.5f, "Body"}},
        {{0, 0, 0}, x, 1.4f, Physics::AllLayers, {"", 0, ""}},
        {{0, 0, 0}, x, 1.6f, Physics::AllLayers, {"Near", 1.5f, ""}},
        // A collider the ray starts inside is not reported.
        {{2, 0, 0}, x, Physics::Infinity, kDefault | kFighter, {"Fighter", 1.5f, ""}},
        // One body, two colliders on different layers: each is tested on its own layer.
        {{8, 5, 0}, down, Physics::Infinity, kSelection, {"Body/B", 2.5f, "Body"}},
        {{8, 5, 0}, down, Physics::Infinity, kProjectile, {"Body/A", 4.5f, "Body"}},
        {{8, 5, 0}, down, Physics::Infinity, kDefault | kFighter, {"", 0, ""}},
        {{0, 0, 0}, {0, 0, 0}, Physics::Infinity, Physics::AllLayers, {"", 0, ""}},
        {{0, 0, 0}, -x, Physics::Infinity, Physics::AllLayers, {"", 0, ""}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "ray from (" << r.origin.x << ", " << r.origin.y << ") mask " << r.mask);
        RaycastHit hit;
        const bool found = Physics::Raycast(r.origin, r.dir, r.maxDistance, hit, r.mask);
        Check(w, found, hit, r.expect, r.origin, r.dir);
        if (found) {
            EXPECT_LT(glm::length(hit.point - (r.origin + glm::normalize(r.dir) * hit.distance)), 1e-3f);
        }
    }
}

TEST_F(Casts, SpheresFindWhatTheRayWouldMissButNotWhatTheyStartIn) {
    struct Row {
        Vector3 origin;
        float radius;
        int mask;
        Expect expect;
    };
    const Row rows[] = {
        {{0, 0, 0}, 0.2f, Physics::DefaultRaycastLayers, {"Near", 1.3f, ""}},
        // Above the box a ray passes; the sphere meets the box's top edge.
        {{0, 1.2f, 0}, 0.8f, Physics::DefaultRaycastLayers, {"Near", 1.5f - std::sqrt(0.8f * 0.8f - 0.7f * 0.7f), "", kEdge}},
        // Starting 0.1 deep in Near's top: Near is skipped, Fighter's edge is next.
        {{2, 0.9f, 0}, 0.5f, kDefault | kFighter, {"Fighter", 3.5f - std::sqrt(0.25f - 0.16f) - 2, "", kEdge}},
        {{0, 0, 0}, 0.2f, kSelection, {"", 0, ""}},
        // The same rule for a collider that is one of a body's several.
        {{7.3f, 2, 0}, 0.3f, kSelection | kProjectile, {"", 0, ""}},
        {{6.9f, 2, 0}, 0.3f, kSelection | kProjectile, {"Body/B", 0.3f, "Body"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "sphere " << r.radius << " from (" << r.origin.x << ", " << r.origin.y << ")");
        RaycastHit hit;
        const bool found = Physics::SphereCast(r.origin, r.radius, {1, 0, 0}, hit, Physics::Infinity, r.mask);
        Check(w, found, hit, r.expect, r.origin, {1, 0, 0});
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 1.2f, 0}, {1, 0, 0}, Physics::Infinity, hit, kDefault));
}

TEST_F(Casts, AllHitsComeNearestFirst) {
    std::vector<std::string> names;
    std::vector<float> distances;
    for (const RaycastHit& h : Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, Physics::Infinity, Physics::AllLayers)) {
        names.push_back(h.gameObject->Path());
        distances.push_back(h.distance);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Fighter", "Ignored", "Body/A"}));
    EXPECT_TRUE(std::is_sorted(distances.begin(), distances.end()));

    names.clear();
    for (const RaycastHit& h : Physics::SphereCastAll({0, 0, 0}, 0.2f, {1, 0, 0}, 100)) names.push_back(h.gameObject->Path());
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Fighter", "Body/A"}));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {-1, 0, 0}).empty());
}

TEST_F(Casts, HiddenObjectsAreNotFoundAndBodiesOwnTheirChildrenColliders) {
    EXPECT_EQ(w.Find("Body/B")->GetComponent<Collider>()->attachedRigidbody(), w.Find("Body")->GetComponent<Rigidbody>());
    EXPECT_EQ(w.Find("Near")->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    w.Find("Near")->SetActive(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, Physics::Infinity, hit));
    EXPECT_EQ(hit.gameObject.Get(), w.Find("Fighter"));
    w.Find("Body")->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({8, 5, 0}, {0, -1, 0}, Physics::Infinity, hit, Physics::AllLayers));
}

// A static collider (a tap target on a walking fighter's root) is found where its object went.
TEST_F(Casts, StaticCollidersFollowTheirObjectsAtTheNextStep) {
    w.Find("Near")->transform.SetPosition({2, 10, 0});
    w.Seconds(0.05);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {1, 0, 0}, Physics::Infinity, hit));
    EXPECT_EQ(hit.gameObject.Get(), w.Find("Near"));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, Physics::Infinity, hit));
    EXPECT_EQ(hit.gameObject.Get(), w.Find("Fighter"));
}

// One on a layer that collides with nothing (Selection) is only brought up to date
// for casts: they still find it where the last step left it, never where it was.
TEST_F(Casts, ATapTargetThatCollidesWithNothingIsFoundWhereItWent) {
    GameObject* tap = w.Find("Body/B");
    tap->transform.SetParent(nullptr);
    tap->AddComponent<Rigidbody>();
    Destroy(tap->GetComponent<Rigidbody>());
    w.Seconds(0.05);
    ASSERT_EQ(tap->GetComponent<Collider>()->attachedRigidbody(), nullptr) << "static now";
    for (const float x : {20.f, 30.f}) {
        tap->transform.SetPosition({x, 0, 0});
        w.Seconds(0.05);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 10, 0}, {0, -1, 0}, Physics::Infinity, hit, kSelection)) << x;
        EXPECT_EQ(hit.gameObject.Get(), tap);
        EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
        EXPECT_FALSE(Physics::Raycast({x - 10, 10, 0}, {0, -1, 0}, Physics::Infinity, hit, kSelection)) << "not where it was";
    }
}

}  // namespace
