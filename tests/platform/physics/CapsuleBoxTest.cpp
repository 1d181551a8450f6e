// The exact capsule-box contact test against Bullet's general one (GJK), which
// it stands in for: the same contact, point, normal and distance, both ways round,
// and the exact distance where the general test strays.
#include "platform/physics/CapsuleBoxCollision.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace platform;

namespace {

struct Point {
    btVector3 normalOnB{0, 0, 0}, onA{0, 0, 0}, onB{0, 0, 0};
    btScalar distance = 0;
};
struct Found {
    int points = 0;
    Point p[4];
};

// One contact test of the pair in the given order, through a dispatcher as Bullet's world makes it.
Found Collide(btCollisionDispatcher& dispatcher, btCollisionObject& first, btCollisionObject& second) {
    const btCollisionObjectWrapper a(nullptr, first.getCollisionShape(), &first, first.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper b(nullptr, second.getCollisionShape(), &second, second.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&a, &b, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    btManifoldResult result(&a, &b);
    btDispatcherInfo info;
    algorithm->processCollision(&a, &b, info, &result);
    btManifoldArray manifolds;
    algorithm->getAllContactManifolds(manifolds);
    Found f;
    if (manifolds.size() == 1) {
        f.points = manifolds[0]->getNumContacts();
        // The manifold keeps its bodies' order: put it back in the test's.
        const bool swapped = manifolds[0]->getBody0() != &first;
        for (int i = 0; i < f.points; ++i) {
            const btManifoldPoint& p = manifolds[0]->getContactPoint(i);
            f.p[i].normalOnB = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
            f.p[i].onA = swapped ? p.getPositionWorldOnB() : p.getPositionWorldOnA();
            f.p[i].onB = swapped ? p.getPositionWorldOnA() : p.getPositionWorldOnB();
            f.p[i].distance = p.getDistance();
        }
    }
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return f;
}

// The capsule's distance to the box (negative: sunk), by sampling its core segment finely.
btScalar SampledDistance(const btConvexShape& shape, const btTransform& capsulePose, const btBoxShape& box, const btTransform& boxPose) {
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    const btVector3 along = capsulePose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
    const btVector3 a = boxPose.invXform(capsulePose.getOrigin() - along), b = boxPose.invXform(capsulePose.getOrigin() + along);
    const btVector3 core = box.getHalfExtentsWithoutMargin();
    btScalar nearest = BT_LARGE_FLOAT;
    constexpr int kSamples = 20000;
    for (int k = 0; k <= kSamples; ++k) {
        const btVector3 p = a.lerp(b, static_cast<btScalar>(k) / kSamples);
        btVector3 inBox = p;
        inBox.setMax(-core);
        inBox.setMin(core);
        nearest = std::min(nearest, (p - inBox).length());
    }
    return nearest - capsule.getRadius() - box.getMargin();
}

// How far a point is from the capsule's core segment.
btScalar CoreDistance(const btConvexShape& shape, const btTransform& pose, const btVector3& point) {
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    const btVector3 local = pose.invXform(point);
    btVector3 onCore(0, 0, 0);
    onCore[capsule.getUpAxis()] = std::clamp(local[capsule.getUpAxis()], -capsule.getHalfHeight(), capsule.getHalfHeight());
    return (local - onCore).length();
}

btQuaternion RandomTurn(std::mt19937& rng) {
    std::normal_distribution<float> g;
    btQuaternion q(g(rng), g(rng), g(rng), g(rng));
    return q.normalize();
}

TEST(CapsuleBox, SameContactAsBulletsGeneralTestBothWaysRound) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher general(&config);
    btCollisionDispatcher exact(&config);
    physics::CapsuleBoxCollision::CreateFunc capsuleBox(false), boxCapsule(true);
    exact.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    exact.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0, 1);
    int touching = 0, apart = 0, generalStrays = 0;
    for (int i = 0; i < 300; ++i) {
        // Limb-sized capsules on each axis against boxes from a torso to the ground, margins as the module sets them.
        const btScalar radius = 0.04f + 0.1f * unit(rng), cylinder = 0.5f * unit(rng);
        btCapsuleShape y(radius, cylinder);
        btCapsuleShapeX x(radius, cylinder);
        btCapsuleShapeZ z(radius, cylinder);
        btConvexShape* capsule = i % 3 == 0 ? static_cast<btConvexShape*>(&y) : i % 3 == 1 ? static_cast<btConvexShape*>(&x) : &z;
        const btVector3 half(0.1f + 2 * unit(rng), 0.1f + 0.5f * unit(rng), 0.1f + 2 * unit(rng));
        btBoxShape box(half);
        box.setMargin(std::min(btScalar(0.02), half[half.minAxis()] * btScalar(0.1)));
        btCollisionObject capsuleObject, boxObject;
        capsuleObject.setCollisionShape(capsule);
        boxObject.setCollisionShape(&box);
        boxObject.setWorldTransform(btTransform(RandomTurn(rng), btVector3(unit(rng), unit(rng), unit(rng))));
        // Placed along a random direction from the box, from slightly sunk to slightly apart.
        const btQuaternion turn = RandomTurn(rng);
        btVector3 dir = btVector3(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f).normalized();
        btScalar distance = 4;
        // Step in until the general test first finds a contact, then somewhat in or out of there.
        for (; distance > 0.01f; distance -= 0.01f) {
            btCollisionObject trial;
            trial.setCollisionShape(capsule);
            trial.setWorldTransform(btTransform(turn, boxObject.getWorldTransform().getOrigin() + dir * distance));
            if (Collide(general, trial, boxObject).points) break;
        }
        distance += (unit(rng) - 0.7f) * radius;
        capsuleObject.setWorldTransform(btTransform(turn, boxObject.getWorldTransform().getOrigin() + dir * distance));

        for (int order = 0; order < 2; ++order) {
            btCollisionObject& first = order ? boxObject : capsuleObject;
            btCollisionObject& second = order ? capsuleObject : boxObject;
            const Found want = Collide(general, first, second);
            const Found got = Collide(exact, first, second);
            ASSERT_EQ(got.points > 0, want.points > 0) << "case " << i << " order " << order << " distance " << want.p[0].distance;
            if (!want.points) {
                ++apart;
                continue;
            }
            ++touching;
            const Point& nearest = got.p[0];
            const btScalar exactDistance = SampledDistance(*capsule, capsuleObject.getWorldTransform(), box, boxObject.getWorldTransform());
            EXPECT_NEAR(nearest.distance, exactDistance, 1e-4f) << "case " << i << " order " << order;
            // A second point is the capsule's other end, no nearer, on its surface and the box's.
            ASSERT_LE(got.points, 2) << "case " << i;
            for (int k = 0; k < got.points; ++k) {
                const Point& p = got.p[k];
                EXPECT_GE(p.distance, nearest.distance - 1e-5f) << "case " << i << " point " << k;
                EXPECT_NEAR((p.onA - p.onB).dot(p.normalOnB), p.distance, 1e-4f) << "case " << i << " point " << k;
                const btVector3& onCapsule = order ? p.onB : p.onA;
                EXPECT_NEAR(CoreDistance(*capsule, capsuleObject.getWorldTransform(), onCapsule), capsule->getMargin(), 1e-4f)
                    << "case " << i << " point " << k;
            }
            // The general test strays where a capsule is nearly a ball sunk deep (its search
            // degenerates); elsewhere the two must agree.
            const Point& general = want.p[0];
            if (std::abs(general.distance - exactDistance) > 2e-4f) {
                ++generalStrays;
                continue;
            }
            // Within the general test's own tolerance (its search stops short of the last bits).
            EXPECT_LT((nearest.normalOnB - general.normalOnB).length(), 5e-3f) << "case " << i << " order " << order;
            EXPECT_LT((nearest.onB - general.onB).length(), 2e-3f) << "case " << i << " order " << order;
            EXPECT_LT((nearest.onA - general.onA).length(), 2e-3f) << "case " << i << " order " << order;
        }
    }
    // The cases cover both touching and apart.
    EXPECT_GT(touching, 200);
    EXPECT_GT(apart, 50);
    EXPECT_LT(generalStrays, 5);
}

TEST(CapsuleBox, ALimbLyingOnABoxTouchesAtBothEnds) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher exact(&config);
    physics::CapsuleBoxCollision::CreateFunc capsuleBox(false), boxCapsule(true);
    exact.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleBox);
    exact.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxCapsule);
    btCapsuleShapeX limb(0.05f, 0.3f);
    btBoxShape ground(btVector3(30, 0.5f, 30));
    ground.setMargin(0.02f);
    btCollisionObject limbObject, groundObject;
    limbObject.setCollisionShape(&limb);
    groundObject.setCollisionShape(&ground);
    groundObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    // Level, 4 mm into the ground, turned about the vertical.
    limbObject.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.6f), btVector3(1, 0.046f, 2)));
    for (int order = 0; order < 2; ++order) {
        const Found got = order ? Collide(exact, groundObject, limbObject) : Collide(exact, limbObject, groundObject);
        ASSERT_EQ(got.points, 2) << "order " << order;
        float along[2];
        for (int k = 0; k < 2; ++k) {
            const Point& p = got.p[k];
            const btVector3 up = order ? -p.normalOnB : p.normalOnB;
            EXPECT_LT((up - btVector3(0, 1, 0)).length(), 1e-5f) << "order " << order;
            EXPECT_NEAR(p.distance, -0.004f, 1e-5f) << "order " << order;
            const btVector3& onLimb = order ? p.onB : p.onA;
            along[k] = limbObject.getWorldTransform().invXform(onLimb).x();
        }
        EXPECT_NEAR(std::abs(along[0] - along[1]), 0.3f, 1e-4f) << "one point at each end, order " << order;
    }
}

}  // namespace
