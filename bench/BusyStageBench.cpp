// The physics frame of a busy stage, through the engine, against the same work
// written plainly on bare Bullet the way a general-purpose engine drives it
// (every object left active, every kinematic transform set each step, the
// static ground an ordinary object, Bullet's own swept-sphere continuous
// collision). The stage: 20 fighters of 6 kinematic hit boxes (0.3 units) in a
// row 1.5 units apart, 20 units ahead; 20 small dynamic spheres (radius 0.05)
// with continuous collision launched at (0, 3, 14) into them; and each frame 30
// sphere casts (radius 1, 0.3 units along +x) along an arrow's arc, as the
// trajectory preview does. Physics steps of 1/60 s, one a frame; one run is two
// seconds from the launch, so the spheres strike, drop and come to rest.
// BM_BusyStageRatio interleaves the two in one loop and reports ours / plain
// as `ratio`. `casts_hit` differs by design: the engine's sphere cast leaves
// out a shape the sphere starts inside (the game's rule; the ground under the
// arc's low samples), which Bullet's own sweep reports at fraction 0: nearly
// all of the plain version's hits are such starts.
#include "BenchSupport.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace platform;

namespace {

constexpr float kStep = 1.f / 60.f;
constexpr int kFramesPerRun = 120;
constexpr int kFighters = 20, kZones = 6, kSpheres = 20, kCasts = 30;
constexpr float kBox = 0.3f, kSphereRadius = 0.05f, kCastRadius = 1.f, kCastLength = 0.3f;
constexpr int kFighterLayer = 8;

Vector3 FighterAt(int i) { return {(static_cast<float>(i) - (kFighters - 1) * 0.5f) * 1.5f, 0, 20}; }
float ZoneHeight(int k) { return 0.2f + 0.3f * static_cast<float>(k); }
// From the launch point, one sphere toward each fighter's chest.
Vector3 SphereStart(int j) { return Vector3(FighterAt(j).x * 0.3f, 3, 14); }
Vector3 SphereVelocity(int j) {
    const Vector3 d = Vector3(FighterAt(j).x, ZoneHeight(3), FighterAt(j).z) - SphereStart(j);
    constexpr float kFlight = 0.4f;  // seconds to the target, at about an arrow's speed
    return d / kFlight + Vector3(0, 0.5f * 9.81f * kFlight, 0);
}
// The preview's samples along a shot toward the fighters.
std::vector<Vector3> CastOrigins() {
    std::vector<Vector3> out;
    const Vector3 start{0, 1.5f, 0}, launch{0.5f, 4, 18}, g{0, -9.81f, 0};
    for (int i = 0; i < kCasts; ++i) {
        const float t = 1.6f * 0.02f * static_cast<float>(i * i) / 2.25f * 0.1f;
        out.push_back(start + launch * t + g * (0.5f * t * t));
    }
    return out;
}

// ---------------------------------------------------------------- through the engine

struct EngineStage {
    std::unique_ptr<World> world;
    std::vector<Rigidbody*> spheres;
    std::vector<Vector3> origins = CastOrigins();
    int hits = 0;

    EngineStage() {
        Debug::SetQuiet(true);
        EngineOptions o = bench::Options();
        o.dataDir = ARCHERY_SOURCE_DATA;
        world = Engine::CreateWorld(o);
        world->clock().fixedDeltaTime = kStep;
        GameObject* ground = world->CreateObject("Ground");
        ground->transform.SetPosition({0, -0.5f, 20});
        ground->AddComponent<BoxCollider>()->size = {60, 1, 60};
        for (int i = 0; i < kFighters; ++i) {
            GameObject* f = world->CreateObject("Fighter");
            f->transform.SetPosition(FighterAt(i));
            for (int k = 0; k < kZones; ++k) {
                GameObject* zone = world->CreateObject("Zone");
                zone->layer = kFighterLayer;
                zone->transform.SetParent(&f->transform, false);
                zone->transform.SetLocalPosition({0, ZoneHeight(k), 0});
                zone->AddComponent<BoxCollider>()->size = Vector3(kBox);
                zone->AddComponent<Rigidbody>()->isKinematic = true;
            }
        }
        for (int j = 0; j < kSpheres; ++j) {
            GameObject* s = world->CreateObject("Sphere");
            s->AddComponent<SphereCollider>()->radius = kSphereRadius;
            auto* rb = s->AddComponent<Rigidbody>();
            rb->mass = 0.05f;
            rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
            spheres.push_back(rb);
        }
        world->Frame(kStep);
    }
    void Launch() {
        for (int j = 0; j < kSpheres; ++j) {
            spheres[j]->transform().SetPositionAndRotation(SphereStart(j), Quaternion(1, 0, 0, 0));
            spheres[j]->SetVelocity(SphereVelocity(j));
            spheres[j]->SetAngularVelocity({0, 0, 0});
        }
    }
    void Run() {
        for (int f = 0; f < kFramesPerRun; ++f) {
            world->Frame(kStep);
            hits = 0;
            for (const Vector3& p : origins) {
                RaycastHit hit;
                hits += Physics::SphereCast(p, kCastRadius, {1, 0, 0}, hit, kCastLength);
            }
        }
    }
    // Where the spheres came to rest: both versions must do the same work.
    int Resting() const {
        int n = 0;
        for (const Rigidbody* rb : spheres) n += rb->transform().position().y < 0.2f;
        return n;
    }
};

// ---------------------------------------------------------------- plain Bullet

struct PlainStage {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(30, 0.5f, 30)};
    btBoxShape zoneShape{btVector3(kBox * 0.5f, kBox * 0.5f, kBox * 0.5f)};
    btSphereShape sphereShape{kSphereRadius};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> zones, spheres;
    // The engine's side of the kinematic bodies: each zone's pose from its fighter's.
    std::vector<btTransform> fighterPoses, zoneLocal;
    std::vector<Vector3> origins = CastOrigins();
    btSphereShape castShape{kCastRadius};
    int hits = 0;

    btRigidBody* Add(btScalar mass, btCollisionShape* shape, const btTransform& pose, int group, int mask) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
        body->setWorldTransform(pose);
        body->forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get(), group, mask);
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }

    PlainStage() {
        world.setGravity(btVector3(0, -9.81f, 0));
        groundShape.setMargin(0.02f);
        zoneShape.setMargin(0.015f);
        const int all = btBroadphaseProxy::AllFilter, fighters = 1 << kFighterLayer;
        Add(0, &groundShape, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 20)), 1, all);
        for (int i = 0; i < kFighters; ++i) {
            const Vector3 f = FighterAt(i);
            fighterPoses.emplace_back(btQuaternion::getIdentity(), btVector3(f.x, f.y, f.z));
            for (int k = 0; k < kZones; ++k) {
                zoneLocal.emplace_back(btQuaternion::getIdentity(), btVector3(0, ZoneHeight(k), 0));
                btRigidBody* z = Add(0, &zoneShape, fighterPoses.back() * zoneLocal.back(), fighters, all);
                z->setCollisionFlags(z->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                zones.push_back(z);
            }
        }
        for (int j = 0; j < kSpheres; ++j) {
            btRigidBody* s = Add(0.05f, &sphereShape, btTransform::getIdentity(), 1, all);
            s->setDamping(0, 1 - std::exp(-0.05f));
            s->setCcdMotionThreshold(kSphereRadius);
            s->setCcdSweptSphereRadius(kSphereRadius * 0.9f);
            spheres.push_back(s);
        }
    }
    ~PlainStage() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    void Launch() {
        for (int j = 0; j < kSpheres; ++j) {
            const Vector3 p = SphereStart(j), v = SphereVelocity(j);
            const btTransform t(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            spheres[j]->setWorldTransform(t);
            spheres[j]->setInterpolationWorldTransform(t);
            spheres[j]->setLinearVelocity(btVector3(v.x, v.y, v.z));
            spheres[j]->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    void Run() {
        for (int f = 0; f < kFramesPerRun; ++f) {
            // Every kinematic body takes its transform's pose, moved or not.
            for (size_t z = 0; z < zones.size(); ++z)
                zones[z]->setWorldTransform(fighterPoses[z / kZones] * zoneLocal[z]);
            world.stepSimulation(kStep, 0);
            hits = 0;
            for (const Vector3& p : origins) {
                const btVector3 from(p.x, p.y, p.z), to(p.x + kCastLength, p.y, p.z);
                btCollisionWorld::ClosestConvexResultCallback cb(from, to);
                world.convexSweepTest(&castShape, btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), cb);
                hits += cb.hasHit();
            }
        }
    }
    int Resting() const {
        int n = 0;
        for (const btRigidBody* s : spheres) n += s->getWorldTransform().getOrigin().y() < 0.2f;
        return n;
    }
};

template <class Stage>
void RunStage(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) {
        state.PauseTiming();
        stage.Launch();
        state.ResumeTiming();
        stage.Run();
    }
    state.counters["casts_hit"] = stage.hits;
    state.counters["spheres_resting"] = stage.Resting();
    state.SetItemsProcessed(state.iterations() * kFramesPerRun);
}

void BM_BusyStageEngine(benchmark::State& state) { RunStage<EngineStage>(state); }
BENCHMARK(BM_BusyStageEngine)->Unit(benchmark::kMillisecond);

void BM_BaselineBusyStagePlainBullet(benchmark::State& state) { RunStage<PlainStage>(state); }
BENCHMARK(BM_BaselineBusyStagePlainBullet)->Unit(benchmark::kMillisecond);

// Both in one loop, a whole run each in turn, so drift in the machine's speed hits both alike.
void BM_BusyStageRatio(benchmark::State& state) {
    EngineStage ours;
    PlainStage plain;
    using Clock = std::chrono::steady_clock;
    double oursUs = 0, plainUs = 0;
    for (auto _ : state) {
        ours.Launch();
        const auto t0 = Clock::now();
        ours.Run();
        const auto t1 = Clock::now();
        plain.Launch();
        const auto t2 = Clock::now();
        plain.Run();
        const auto t3 = Clock::now();
        oursUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
        plainUs += std::chrono::duration<double, std::micro>(t3 - t2).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["engine_frame_us"] = oursUs / runs / kFramesPerRun;
    state.counters["plain_frame_us"] = plainUs / runs / kFramesPerRun;
    // The target is 0.7 or less.
    state.counters["ratio"] = plainUs > 0 ? oursUs / plainUs : 0;
}
BENCHMARK(BM_BusyStageRatio)->Unit(benchmark::kMillisecond);

}  // namespace
