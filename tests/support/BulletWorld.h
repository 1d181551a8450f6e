#pragma once
// A bare Bullet world, for running a piece of the physics module side by side
// with Bullet's own (tests and benchmarks): the solver it is given, and the
// rigid bodies and joints it is handed. Shapes are the caller's and must
// outlive it.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <utility>
#include <vector>

namespace testing_support {

struct BulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, solver.get(), &config};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    BulletWorld(std::unique_ptr<btSequentialImpulseConstraintSolver> s, int iterations) : solver(std::move(s)) {
        world.getSolverInfo().m_numIterations = iterations;
    }
    ~BulletWorld() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    // Mass 0: it never moves.
    btRigidBody* Add(float mass, btCollisionShape& shape, const btVector3& at, float friction) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        info.m_friction = friction;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    // Its two bodies no longer collide with each other.
    template <class Joint>
    Joint* Join(std::unique_ptr<Joint> joint) {
        world.addConstraint(joint.get(), true);
        joints.push_back(std::move(joint));
        return static_cast<Joint*>(joints.back().get());
    }
};

}  // namespace testing_support
