// Physics through our layer against Bullet used directly, side by side:
//  - 30 sphere casts a frame (the trajectory preview's) among 20 fighters of 6
//    kinematic hit zones each: Physics::SphereCast against convexSweepTest on
//    the very same Bullet world;
//  - one second of physics steps for 100 bodies launched afresh (the teleport
//    back to the launch, transform sync, write-back and contact dispatch
//    included) against a bare Bullet world of the same bodies doing the same
//    reset its own way. Both reset inside the timed loop: ours pays its sync of
//    100 teleported bodies in the first step, so a reset outside the timer on
//    one side only would not compare like with like;
//  - a pile of ragdolls (limbs on hinges) falling onto the ground and settling,
//    stepped by the physics module's constraint solver and by Bullet's own in
//    turn: their ratio, and whether they end in the very same poses.
#include "BenchSupport.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstraintSolver.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "support/BulletWorld.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace platform;

namespace {

constexpr int kFighterLayer = 8;

// The returned pointer owns the world, and the helpers below reach it through World::Current() and
// PhysicsWorld::Current(), so a benchmark has to keep it alive for as long as it casts or steps.
std::unique_ptr<World> MakeWorld() {
    Debug::SetQuiet(true);
    EngineOptions e = bench::Options();
    e.dataDir = ARCHERY_SOURCE_DATA;
    return Engine::CreateWorld(e);
}

// ---------------------------------------------------------------- sphere casts

void AddZone(GameObject& fighter, const char* name, const Vector3& at, float radius, float height) {
    GameObject* zone = World::Current().CreateObject(name);
    zone->layer = kFighterLayer;
    zone->transform.SetParent(&fighter.transform, false);
    zone->transform.SetLocalPosition(at);
    // A height of 0 selects a sphere, as the head passes; a positive height makes a capsule, as
    // for the body, arms and legs.
    if (height > 0) {
        auto* c = zone->AddComponent<CapsuleCollider>();
        c->radius = radius;
        c->height = height;
    } else {
        zone->AddComponent<SphereCollider>()->radius = radius;
    }
    // Kinematic bodies are not moved by gravity or impacts, so the zones stay where they were
    // placed and the casts meet the same geometry in each iteration.
    zone->AddComponent<Rigidbody>()->isKinematic = true;
}

// Shared by the three cast benchmarks, so they run the same 30 origins over the same colliders.
// The world is a member initialiser and therefore exists before the constructor body starts
// creating objects in it.
struct CastScene {
    std::unique_ptr<World> world = MakeWorld();
    std::vector<Vector3> origins;

    CastScene() {
        GameObject* ground = world->CreateObject("Ground");
        ground->transform.SetPosition({0, -0.5f, 20});
        // The box is 1 thick and centred at y = -0.5, which puts its top face at y = 0, where the
        // fighters stand.
        ground->AddComponent<BoxCollider>()->size = {60, 1, 60};
        for (int i = 0; i < 20; ++i) {
            GameObject* f = world->CreateObject("Fighter");
            // Two rows of ten: the remainder picks the column and the quotient the row. Fighter 13
            // gets x = -9.5 + 3 * 2.1 = -3.2 and z = 12 + 6 = 18.
            f->transform.SetPosition({-9.5f + (i % 10) * 2.1f, 0, 12.f + (i / 10) * 6.f});
            AddZone(*f, "Head", {0, 1.7f, 0}, 0.15f, 0);
            AddZone(*f, "Body", {0, 1.2f, 0}, 0.25f, 0.7f);
            AddZone(*f, "ArmL", {-0.35f, 1.25f, 0}, 0.07f, 0.6f);
            AddZone(*f, "ArmR", {0.35f, 1.25f, 0}, 0.07f, 0.6f);
            AddZone(*f, "LegL", {-0.12f, 0.45f, 0}, 0.09f, 0.9f);
            AddZone(*f, "LegR", {0.12f, 0.45f, 0}, 0.09f, 0.9f);
        }
        // One frame runs before any cast, so whatever the world does on its first frame stays out
        // of the timed loops.
        world->Frame(0.02f);
        // The preview's samples: quadratic time steps along a shot toward the fighters.
        const Vector3 start{0, 1.5f, 0}, launch{0.5f, 4, 18};
        for (int i = 0; i < 30; ++i) {
            // Works out to about 0.00142 * i * i seconds, so samples lie dense near the bow and
            // spread out later: i = 10 gives 0.14 s and i = 29 about 1.2 s. By then the launch
            // speed of 18 along z has covered about 21.5 units, past the second row at 18.
            const float t = 1.6f * 0.02f * i * i / 2.25f * 0.1f;
            origins.push_back(start + launch * t + Physics::gravity() * (0.5f * t * t));
        }
    }
};

void BM_PhysicsSphereCasts30(benchmark::State& state) {
    CastScene scene;
    int hits = 0;
    for (auto _ : state) {
        // Cleared per iteration so that the counter reports the hits of one set of 30 casts,
        // whatever number of iterations the library chooses.
        hits = 0;
        for (const Vector3& p : scene.origins) {
            RaycastHit hit;
            hits += Physics::SphereCast(p, 1.f, {1, 0, 0}, hit, 0.3f);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_PhysicsSphereCasts30);

void BM_BaselineBulletSweeps30(benchmark::State& state) {
    CastScene scene;
    // This is the Bullet world behind the scene just built, not a copy, so the scene must be
    // constructed first and outlive the loop.
    btDiscreteDynamicsWorld& bullet = PhysicsWorld::Current()->bulletWorld();
    btSphereShape sphere(1.f);
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Vector3& p : scene.origins) {
            // A sweep takes two end points where SphereCast takes a direction and a length; 0.3
            // along +x is the same path.
            const btVector3 from(p.x, p.y, p.z), to(p.x + 0.3f, p.y, p.z);
            btCollisionWorld::ClosestConvexResultCallback cb(from, to);
            // The callback's default mask accepts all groups; this narrows it to the default
            // raycast layers.
            cb.m_collisionFilterMask = Physics::DefaultRaycastLayers;
            bullet.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                   btTransform(btQuaternion::getIdentity(), to), cb);
            // The callback keeps just the closest hit, so a sweep adds at most 1 and the total
            // cannot pass 30.
            hits += cb.hasHit();
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_BaselineBulletSweeps30);

// The preview's own call: every collider the sphere meets.
void BM_PhysicsSphereCastAll30(benchmark::State& state) {
    CastScene scene;
    size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        // This adds up colliders rather than casts that hit, so the total may exceed 30, while the
        // items processed below still count casts. Building the returned list is part of the
        // measured cost.
        for (const Vector3& p : scene.origins) hits += Physics::SphereCastAll(p, 1.f, {1, 0, 0}, 0.3f).size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_PhysicsSphereCastAll30);

// ---------------------------------------------------------------- a step of 100 bodies

constexpr int kBodies = 100;
constexpr float kStep = 0.02f;
constexpr int kStepsPerRun = 50;  // one second from launch: flight, landings, contacts

struct Launch {
    Vector3 position, velocity;
};

// The seed is fixed, so each call returns the same list and the two step benchmarks launch
// identical bodies.
std::vector<Launch> Launches() {
    std::vector<Launch> out;
    uint32_t seed = 12345;
    auto next = [&seed](float lo, float hi) {
        // Unsigned arithmetic wraps at 32 bits by definition, which keeps the sequence the same on
        // any compiler.
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly; dividing by 2^24 gives a
        // fraction from 0 up to but not including 1.
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    // Ten columns 0.9 apart and ten rows 0.6 apart, so spheres of radius 0.25 start without
    // touching: body 37 sits at x = 7 * 0.9 - 4.5 = 1.8, y = 1 + 3 * 0.6 = 2.8. Braced
    // initialisers are evaluated left to right, so the random draws go to x, y and z in a fixed
    // order.
    for (int i = 0; i < kBodies; ++i)
        out.push_back({{(i % 10) * 0.9f - 4.5f, 1 + (i / 10) * 0.6f, 0}, {next(-3, 3), next(0, 5), next(-3, 3)}});
    return out;
}

class ContactCounter : public Component {
public:
    void OnContact(const Contact&) override { ++count; }
    // Never reset between iterations; the benchmark divides the sum by the iteration count at the
    // end.
    int count = 0;
};

void BM_PhysicsStep100Bodies(benchmark::State& state) {
    auto world = MakeWorld();
    PhysicsWorld& physics = *PhysicsWorld::Current();
    GameObject* ground = world->CreateObject("Ground");
    ground->transform.SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {60, 1, 60};
    const std::vector<Launch> launches = Launches();
    std::vector<GameObject*> bodies;
    std::vector<ContactCounter*> counters;
    for (int i = 0; i < kBodies; ++i) {
        GameObject* go = world->CreateObject("Body");
        go->AddComponent<SphereCollider>()->radius = 0.25f;
        go->AddComponent<Rigidbody>();
        counters.push_back(go->AddComponent<ContactCounter>());
        bodies.push_back(go);
    }
    int contacts = 0;
    std::vector<Rigidbody*> rigidbodies;
    // Looked up ahead of the loop so that no component search is timed.
    for (GameObject* go : bodies) rigidbodies.push_back(go->GetComponent<Rigidbody>());
    for (auto _ : state) {
        // Without this reset, later iterations would start from wherever the last one left the
        // bodies and no longer measure flight and landing.
        for (int i = 0; i < kBodies; ++i) {
            bodies[i]->transform.SetPositionAndRotation(launches[i].position, Quaternion(1, 0, 0, 0));
            rigidbodies[i]->SetVelocity(launches[i].velocity);
            rigidbodies[i]->SetAngularVelocity({0, 0, 0});
        }
        // Steps the physics directly instead of calling World::Frame, leaving the rest of a frame
        // out of the figure.
        for (int s = 0; s < kStepsPerRun; ++s) physics.PhysicsStep(kStep);
    }
    for (ContactCounter* c : counters) contacts += c->count;
    state.counters["contacts/run"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kStepsPerRun);
}
BENCHMARK(BM_PhysicsStep100Bodies)->Unit(benchmark::kMicrosecond);

void BM_BaselineBulletStep100Bodies(benchmark::State& state) {
    // The world keeps pointers to these four objects. Declared before it, they are destroyed after
    // it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet takes half extents, so this equals the 60 x 1 x 60 ground of the other benchmark.
    btBoxShape groundShape(btVector3(30, 0.5f, 30));
    groundShape.setMargin(0.02f);
    btCollisionObject ground;
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addCollisionObject(&ground);
    btSphereShape sphere(0.25f);
    btVector3 inertia;
    // Fills in the inertia for mass 1: 0.4 * 0.25 * 0.25 = 0.025 about each axis.
    sphere.calculateLocalInertia(1, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < kBodies; ++i) {
        bodies.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, &sphere, inertia)));
        // Bullet scales angular velocity by (1 - damping) to the power of the time step, so this
        // value gives a decay of exp(-0.05 * t): a factor of about 0.999 for a 0.02 s step. Linear
        // damping is off.
        bodies.back()->setDamping(0, 1 - std::exp(-0.05f));
        world.addRigidBody(bodies.back().get());
    }
    const std::vector<Launch> launches = Launches();
    for (auto _ : state) {
        for (int i = 0; i < kBodies; ++i) {
            const Vector3& p = launches[i].position;
            const Vector3& v = launches[i].velocity;
            const btTransform t(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
            bodies[i]->setWorldTransform(t);
            // Bullet holds this transform separately from the world transform, so a teleport has
            // to set both or they disagree until the next step.
            bodies[i]->setInterpolationWorldTransform(t);
            bodies[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
            bodies[i]->setAngularVelocity(btVector3(0, 0, 0));
            // A body that came to rest may have been put to sleep, and a sleeping body is not
            // simulated; forcing it awake also clears its rest timer.
            bodies[i]->activate(true);
        }
        // With 0 as the substep limit Bullet advances by exactly the given time in a single step,
        // with no accumulator or interpolation.
        for (int s = 0; s < kStepsPerRun; ++s) world.stepSimulation(kStep, 0);
    }
    // The bodies are declared after the world and so are destroyed before it; they must be taken
    // out first or the world's destructor would touch freed objects.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
    state.SetItemsProcessed(state.iterations() * kStepsPerRun);
}
BENCHMARK(BM_BaselineBulletStep100Bodies)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- a pile of ragdolls

constexpr int kRagdolls = 6, kPileSteps = 120;

// Six ragdolls of a torso, a head and four two-part limbs, all on hinges, dropped
// in a heap; 7 solver iterations a step, as the game's settings have it.
struct RagdollPile {
    // Shapes are declared ahead of the Bullet world because its bodies point to them: members are
    // destroyed in reverse order, so the shapes go last.
    btBoxShape groundShape{btVector3(20, 0.5f, 20)}, torsoShape{btVector3(0.25f, 0.35f, 0.15f)};
    btSphereShape headShape{0.15f};
    // The height excludes the round caps, so a limb is 0.3 + 2 * 0.06 = 0.42 long. Its half, 0.21,
    // is the offset from a limb's centre to its joints below.
    btCapsuleShape limbShape{0.06f, 0.3f};
    testing_support::BulletWorld bullet;

    explicit RagdollPile(std::unique_ptr<btSequentialImpulseConstraintSolver> solver) : bullet(std::move(solver), 7) {
        bullet.world.setGravity(btVector3(0, -9.81f, 0));
        // Mass 0 makes the ground static.
        bullet.Add(0, groundShape, btVector3(0, -0.5f, 0), 0.8f);
        for (int r = 0; r < kRagdolls; ++r) {
            // Staggers the dolls so that they land on one another: doll 4 starts at x = 0.3, y =
            // 4.2, z = 0.
            const btVector3 at(0.3f * static_cast<float>(r % 3), 1 + 0.8f * static_cast<float>(r), 0.2f * static_cast<float>(r % 2));
            btRigidBody* torso = Add(8, torsoShape, at);
            // The two pivots are in each body's own space and must name the same point, or the
            // joint starts out stretched: 0.35 above the torso is also 0.5 - 0.15, the bottom of
            // the head.
            Hinge(*torso, *Add(1, headShape, at + btVector3(0, 0.5f, 0)), btVector3(0, 0.35f, 0), btVector3(0, -0.15f, 0));
            for (int side = -1; side <= 1; side += 2) {
                const float x = 0.15f * static_cast<float>(side);
                for (int leg = 0; leg < 2; ++leg) {  // an arm, then a leg
                    const float top = leg ? -0.35f : 0.3f;
                    btRigidBody* upper = Add(1.5f, limbShape, at + btVector3(x * (leg ? 1 : 2.2f), top - 0.21f, 0));
                    Hinge(*torso, *upper, btVector3(x * (leg ? 1 : 2.2f), top, 0), btVector3(0, 0.21f, 0));
                    // One limb length (0.42) below the upper part: 0.21 to the joint and 0.21 more
                    // to this centre. For an arm, with top at 0.3, the centres lie at 0.09 and
                    // -0.33 from the torso's.
                    btRigidBody* lower = Add(1, limbShape, at + btVector3(x * (leg ? 1 : 2.2f), top - 0.63f, 0));
                    Hinge(*upper, *lower, btVector3(0, -0.21f, 0), btVector3(0, 0.21f, 0));
                }
            }
        }
        // Starts at 1 to skip the ground. The spin depends on the index alone, so two piles begin
        // identically: body 7 gets 0.5 * 2 - 1 = 0 about x and 0.3 * 1 = 0.3 about z.
        for (size_t i = 1; i < bullet.bodies.size(); ++i)
            bullet.bodies[i]->setAngularVelocity(btVector3(0.5f * static_cast<float>(i % 5) - 1, 0, 0.3f * static_cast<float>(i % 3)));
    }

    btRigidBody* Add(float mass, btCollisionShape& shape, const btVector3& at) { return bullet.Add(mass, shape, at, 0.8f); }
    void Hinge(btRigidBody& a, btRigidBody& b, const btVector3& onA, const btVector3& onB) {
        auto hinge = std::make_unique<btHingeConstraint>(a, b, onA, onB, btVector3(1, 0, 0), btVector3(1, 0, 0));
        // Radians, about 69 degrees either way from the starting pose.
        hinge->setLimit(-1.2f, 1.2f);
        bullet.Join(std::move(hinge));
    }
    void Run() {
        for (int s = 0; s < kPileSteps; ++s) bullet.world.stepSimulation(1.f / 60, 0);
    }
};

// Compares the bytes of the transforms, with no tolerance, so a difference in the last bit of one
// float counts. Both piles must hold the same number of bodies in the same order, which the shared
// constructor gives.
bool SamePoses(const RagdollPile& a, const RagdollPile& b) {
    const auto& ours = a.bullet.bodies;
    const auto& theirs = b.bullet.bodies;
    for (size_t i = 0; i < ours.size(); ++i)
        if (std::memcmp(&ours[i]->getWorldTransform(), &theirs[i]->getWorldTransform(), sizeof(btTransform)) != 0) return false;
    return true;
}

// Both in one loop, a whole run each in turn (each in a world built afresh,
// outside the timing), so drift in the machine's speed hits both alike.
void BM_SolverRagdollPileRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    // Summed by hand because the library's own time for an iteration also covers building both
    // piles and comparing them; read the counters for the solver figures.
    double oursUs = 0, bulletUs = 0;
    bool same = true;
    for (auto _ : state) {
        RagdollPile ours(std::make_unique<physics::ConstraintSolver>());
        RagdollPile bullets(std::make_unique<btSequentialImpulseConstraintSolver>());
        const auto t0 = Clock::now();
        ours.Run();
        const auto t1 = Clock::now();
        bullets.Run();
        const auto t2 = Clock::now();
        oursUs += std::chrono::duration<double, std::micro>(t1 - t0).count();
        bulletUs += std::chrono::duration<double, std::micro>(t2 - t1).count();
        // Once one run differs this stays false, and later comparisons are skipped.
        same = same && SamePoses(ours, bullets);
    }
    const double runs = static_cast<double>(state.iterations());
    // Two runs totalling 24,000 us give 12,000 us a run, and over 120 steps 100 us a step.
    state.counters["ours_step_us"] = oursUs / runs / kPileSteps;
    state.counters["bullet_step_us"] = bulletUs / runs / kPileSteps;
    // Below 1 means the module's solver was faster: 90 us against 120 us gives 0.75.
    state.counters["ratio"] = bulletUs > 0 ? oursUs / bulletUs : 0;
    state.counters["same_poses"] = same ? 1 : 0;
}
BENCHMARK(BM_SolverRagdollPileRatio)->Unit(benchmark::kMillisecond);

}  // namespace
