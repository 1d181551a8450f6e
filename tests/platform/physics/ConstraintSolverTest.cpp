// The physics module's constraint solver against Bullet's own, which it must
// match bit for bit: row by row on random rows and bodies, and whole worlds of
// joints and contacts stepped side by side.
#include "platform/physics/ConstraintSolver.h"
#include "support/BulletWorld.h"

#include "platform/core/Math.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <tuple>

using platform::physics::ConstraintSolver;
using testing_support::BulletWorld;

namespace {

// ---------------------------------------------------------------- one row

struct RowCase {
    const char* name;
    bool lowerOnly;  // a contact row, clamped from below only
    // A fixed side gets a null original body and so an inverse mass of zero; the row still reads
    // that side's velocity changes, which are random like the other's.
    bool fixedA, fixedB;
    // Both arguments then alias, so what the row writes for A must be seen when it updates B. A
    // solver that loaded both sides first and stored them last would lose one of the two changes.
    bool oneBody;  // the same solver body on both sides
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

// Every case in both builds: the plain one and the AVX encodings (`wide`).
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<std::tuple<Case, bool>>& info) {
    // GoogleTest needs distinct names, and the suffix keeps the two builds apart: "LowerLimit"
    // with true becomes "LowerLimitWide".
    return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Wide" : "");
}

// Draws solver bodies and rows from one seeded generator, so a failing row number can be reached
// again with the same build. Another toolchain may draw other values, because the order in which
// constructor arguments are evaluated is left to the compiler. The comparison does not mind: both
// solvers get copies of the same draw.
class RandomRows {
public:
    explicit RandomRows(unsigned seed) : rng_(seed) {}

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    btVector3 Vec() { return btVector3(Uniform(-3, 3), Uniform(-3, 3), Uniform(-3, 3)); }
    btVector3 Garbage() {  // the fourth lane holds whatever it held
        btVector3 v = Vec();
        v.m_floats[3] = Uniform(-100, 100);
        return v;
    }
    // Factors are mostly 0 or 1 per axis in a game (locked axes), sometimes anything.
    btVector3 Factor() {
        // Half the factors are exactly one. In the rest, x and z are each zero one time in five,
        // while y is left to the range 0 to 2.
        if (Uniform(0, 1) < 0.5f) return btVector3(1, 1, 1);
        return btVector3(Uniform(0, 1) < 0.2f ? 0.f : Uniform(0, 2), Uniform(0, 2), Uniform(0, 1) < 0.2f ? 0.f : Uniform(0, 2));
    }

    // As Bullet's initSolverBody leaves it and earlier rows move it: the velocity
    // changes' fourth lanes are zero.
    void Body(btSolverBody& b, btRigidBody* original) {
        // Gives the fields not set below, such as the push and turn velocities, a defined value of
        // zero before the whole struct is copied and compared.
        std::memset(static_cast<void*>(&b), 0, sizeof b);
        b.m_deltaLinearVelocity = Vec();
        b.m_deltaAngularVelocity = Vec();
        b.m_angularFactor = Factor();
        b.m_linearFactor = Factor();
        const float inverseMass = original ? Uniform(0.05f, 4) : 0;
        // The linear factor is already multiplied in, so a locked axis has no inverse mass: 2 with
        // a factor of (0, 1, 1) gives (0, 2, 2).
        b.m_invMass = btVector3(inverseMass, inverseMass, inverseMass) * b.m_linearFactor;
        b.m_linearVelocity = Vec();
        b.m_angularVelocity = Vec();
        b.m_originalBody = original;
    }

    void Constraint(btSolverConstraint& c) {
        std::memset(static_cast<void*>(&c), 0, sizeof c);
        c.m_relpos1CrossNormal = Garbage();
        c.m_contactNormal1 = Garbage();
        c.m_relpos2CrossNormal = Garbage();
        // Opposite normals are what two bodies in contact have; independent ones make sure a
        // solver does not derive the second from the first.
        c.m_contactNormal2 = Uniform(0, 1) < 0.5f ? -c.m_contactNormal1 : Garbage();
        c.m_angularComponentA = Garbage();
        c.m_angularComponentB = Garbage();
        // Drawn apart from the limits, so a row may start outside them, for example at -0.8 with a
        // lower limit of -0.2, and has to be brought back by the clamp.
        c.m_appliedImpulse = Uniform(-1, 1);
        c.m_friction = Uniform(0, 1);
        c.m_jacDiagABInv = Uniform(0.02f, 5);
        c.m_rhs = Uniform(-5, 5);
        c.m_cfm = Uniform(0, 1) < 0.5f ? 0.f : Uniform(0, 0.5f);
        // One flag opens both limits, so a quarter of the rows cannot clamp in practice. In the
        // others the range always includes zero, since the lower limit is at most 0 and the upper
        // at least 0.
        const bool unlimited = Uniform(0, 1) < 0.25f;
        c.m_lowerLimit = unlimited ? -SIMD_INFINITY : -Uniform(0, 1.5f);
        c.m_upperLimit = unlimited ? SIMD_INFINITY : Uniform(0, 1.5f);
    }

private:
    std::mt19937 rng_;
};

class Rows : public ::testing::TestWithParam<std::tuple<RowCase, bool>> {};

// Runs each random row through Bullet's scalar function and ours on byte-identical copies, then
// compares the returned residual, the row and both bodies.
TEST_P(Rows, MatchBulletsScalarRowBitForBit) {
    const RowCase& k = std::get<0>(GetParam());
    const bool wide = std::get<1>(GetParam());
    if (wide && !ConstraintSolver::WideAvailable()) GTEST_SKIP() << "no AVX here";
    btSphereShape shape(1);
    // They only provide non-null original bodies. Their mass of 1 plays no part, because a row
    // takes its inverse mass from the solver body.
    btRigidBody originalA(1, nullptr, &shape), originalB(1, nullptr, &shape);
    btSequentialImpulseConstraintSolver bullet;
    // The scalar functions are asked for explicitly, so the reference does not depend on which
    // SIMD row Bullet would choose on this processor.
    const btSingleConstraintRowSolver theirs =
        k.lowerOnly ? bullet.getScalarConstraintRowSolverLowerLimit() : bullet.getScalarConstraintRowSolverGeneric();
    // All four have Bullet's own row signature, so the loop below calls either side through the
    // same pointer type.
    const btSingleConstraintRowSolver ours = wide ? (k.lowerOnly ? &ConstraintSolver::SolveRowLowerLimitWide : &ConstraintSolver::SolveRowWide)
                                                    : (k.lowerOnly ? &ConstraintSolver::SolveRowLowerLimit : &ConstraintSolver::SolveRow);

    RandomRows random(12345);
    int clampedLow = 0, clampedHigh = 0, free = 0;
    for (int i = 0; i < 4000; ++i) {
        btSolverBody bodies[2][2];  // [ours, theirs][A, B]
        btSolverConstraint rows[2];
        random.Body(bodies[0][0], k.fixedA ? nullptr : &originalA);
        random.Body(bodies[0][1], k.fixedB ? nullptr : &originalB);
        random.Constraint(rows[0]);
        // Copies A and B together, byte for byte. Padding is then equal as well, and a later
        // difference can only come from what the two solvers wrote.
        std::memcpy(static_cast<void*>(bodies[1]), bodies[0], sizeof bodies[0]);
        std::memcpy(static_cast<void*>(&rows[1]), &rows[0], sizeof rows[0]);

        // B is drawn even when it is not passed, so the one-body cases see the same random numbers
        // as the two-body ones. The unused B stays untouched in both copies and compares equal.
        btSolverBody& oursB = k.oneBody ? bodies[0][0] : bodies[0][1];
        btSolverBody& theirsB = k.oneBody ? bodies[1][0] : bodies[1][1];
        const btScalar mine = ours(bodies[0][0], oursB, rows[0]);
        const btScalar reference = theirs(bodies[1][0], theirsB, rows[1]);

        // Bits are stricter than float equality: 0 and -0 would compare equal as floats but fail
        // here.
        ASSERT_EQ(platform::math::Bits(mine), platform::math::Bits(reference)) << "row " << i << ": residual";
        ASSERT_EQ(std::memcmp(&rows[0], &rows[1], sizeof rows[0]), 0) << "row " << i << ": the row's impulse";
        ASSERT_EQ(std::memcmp(bodies[0], bodies[1], sizeof bodies[0]), 0) << "row " << i << ": the bodies";

        const btSolverConstraint& r = rows[1];
        // Exact equality works because a clamped row stores the limit itself. With an impulse of
        // 0.4, a change of -1.1 and a lower limit of -0.5, the sum of -0.7 is replaced by -0.5.
        // Lower-limit rows above their upper limit count as free, since that limit is not applied
        // to them.
        if (r.m_appliedImpulse == r.m_lowerLimit) {
            ++clampedLow;
        } else if (!k.lowerOnly && r.m_appliedImpulse == r.m_upperLimit) {
            ++clampedHigh;
        } else {
            ++free;
        }
    }
    // The rows reach every branch.
    EXPECT_GT(clampedLow, 100);
    // Without these counts, a change to the random ranges could leave a branch unvisited while
    // every comparison still passed.
    EXPECT_GT(free, 100);
    if (!k.lowerOnly) {
        EXPECT_GT(clampedHigh, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Rows,
                         ::testing::Combine(::testing::Values(RowCase{"Generic", false, false, false, false},
                                                              RowCase{"GenericFixedA", false, true, false, false},
                                                              RowCase{"GenericFixedB", false, false, true, false},
                                                              RowCase{"GenericOneBody", false, false, false, true},
                                                              RowCase{"LowerLimit", true, false, false, false},
                                                              RowCase{"LowerLimitFixedB", true, false, true, false},
                                                              RowCase{"LowerLimitOneBody", true, false, false, true}),
                                            ::testing::Bool()),
                         CaseName<RowCase>);

// ---------------------------------------------------------------- whole worlds

// A ragdoll-like chain (hinge, cone twist and breakable fixed joints) and a heap of boxes
// and balls (one rolling, with rolling friction) falling onto a ground box,
// and a stack apart from them.
struct Scene {
    // Box shapes take half extents: the ground is 40 by 2 by 40, so with its centre at -1 its top
    // lies at 0. The shapes and the feedback are declared before the world because bodies and
    // joints keep pointers to them, and members are destroyed in reverse order.
    btBoxShape groundShape{btVector3(20, 1, 20)}, boxShape{btVector3(0.3f, 0.3f, 0.3f)}, limbShape{btVector3(0.1f, 0.4f, 0.1f)};
    btSphereShape ballShape{0.25f};
    btJointFeedback coneFeedback;
    BulletWorld bullet;
    // Borrowed from the world, which owns the joint. It stays valid after the break, as Bullet
    // only disables a broken constraint.
    btFixedConstraint* wrist = nullptr;

    Scene(std::unique_ptr<btSequentialImpulseConstraintSolver> s, int solverMode) : bullet(std::move(s), 7) {
        // Assigned, not added to the defaults, so a case lists the complete set of flags.
        bullet.world.getSolverInfo().m_solverMode = solverMode;
        // Both scenes must add bodies in the same order, since the test pairs them by index. The
        // torso comes second, and the test looks it up as bodies[1].
        Add(0, groundShape, btVector3(0, -1, 0));
        btRigidBody* torso = Add(4, boxShape, btVector3(0, 3, 0));
        torso->setAngularVelocity(btVector3(1, 0.5f, 0));
        btRigidBody* upper = Add(1, limbShape, btVector3(0, 2.3f, 0));
        btRigidBody* lower = Add(1, limbShape, btVector3(0, 1.5f, 0.1f));
        btRigidBody* hand = Add(0.5f, boxShape, btVector3(0.2f, 0.9f, 0.1f));
        // The pivots start 0.1 apart along z: the upper limb's lower end is at (0, 1.9, 0), the
        // lower limb's upper end at (0, 1.9, 0.1). The solver therefore has a position error to
        // correct from the first step.
        auto hinge = std::make_unique<btHingeConstraint>(*upper, *lower, btVector3(0, -0.4f, 0), btVector3(0, 0.4f, 0),
                                                         btVector3(1, 0, 0), btVector3(1, 0, 0));
        hinge->setLimit(-1, 1);
        const btTransform topOfUpper(btQuaternion::getIdentity(), btVector3(0, 0.4f, 0));
        const btTransform underTorso(btQuaternion::getIdentity(), btVector3(0, -0.3f, 0));
        auto cone = std::make_unique<btConeTwistConstraint>(*torso, *upper, underTorso, topOfUpper);
        cone->setLimit(0.5f, 0.5f, 0.3f);
        auto fixed = std::make_unique<btFixedConstraint>(*lower, *hand, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.4f, 0)),
                                                         btTransform(btQuaternion::getIdentity(), btVector3(-0.2f, 0.2f, 0)));
        // The hinge gets more iterations than the rest (joint-only ones at the end),
        // the cone reports its forces, and the wrist breaks on landing.
        hinge->setOverrideNumSolverIterations(12);
        cone->setJointFeedback(&coneFeedback);
        fixed->setBreakingImpulseThreshold(1.5f);
        // Join takes ownership and leaves the local pointers empty, so every setting above has to
        // be made before it.
        bullet.Join(std::move(hinge));
        bullet.Join(std::move(cone));
        wrist = bullet.Join(std::move(fixed));
        // Balls and boxes alternate, with masses from 1 to 3.1 and heights from 0.5 to 5.4. The
        // sideways offsets make them land off centre and tumble rather than stack.
        for (int i = 0; i < 8; ++i)
            Add(1 + 0.3f * static_cast<float>(i), i % 2 ? boxShape : static_cast<btCollisionShape&>(ballShape),
                btVector3(1.5f + 0.2f * static_cast<float>(i % 3), 0.5f + 0.7f * static_cast<float>(i), 0.1f * static_cast<float>(i)));
        btRigidBody* roller = Add(2, ballShape, btVector3(-2, 0.3f, 0));
        roller->setLinearVelocity(btVector3(3, 0, 0));
        // Bullet's default for both is zero, which would create no rolling friction rows at all.
        roller->setRollingFriction(0.1f);
        roller->setSpinningFriction(0.05f);
        // A stack of its own far off: more than one island a step, each solved on its own.
        for (int i = 0; i < 3; ++i) Add(1, boxShape, btVector3(10, 0.3f + 0.65f * static_cast<float>(i), 0));
    }

    btRigidBody* Add(float mass, btCollisionShape& shape, const btVector3& at) { return bullet.Add(mass, shape, at, 0.6f); }
};
// Compares the three used lanes, 12 bytes, and ignores the fourth, which carries no part of a pose
// or velocity.
bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0; }

struct WorldCase {
    const char* name;
    int solverMode;
};
void PrintTo(const WorldCase& c, std::ostream* os) { *os << c.name; }

class Worlds : public ::testing::TestWithParam<std::tuple<WorldCase, bool>> {};

TEST_P(Worlds, StepLikeBulletsOwnSolver) {
    const int solverMode = std::get<0>(GetParam()).solverMode;
    const bool wide = std::get<1>(GetParam());
    if (wide && !ConstraintSolver::WideAvailable()) GTEST_SKIP() << "no AVX here";
    // The scenes differ in nothing but the solver. For shuffled rows this also means that ours has
    // to draw the same random order as Bullet's.
    Scene ours(std::make_unique<ConstraintSolver>(wide), solverMode);
    Scene theirs(std::make_unique<btSequentialImpulseConstraintSolver>(), solverMode);
    int mostContacts = 0;
    for (int step = 0; step < 300; ++step) {
        // Zero substeps makes Bullet advance exactly one step of the given length, with no
        // leftover time or interpolation. The 300 steps cover five seconds, and since errors carry
        // forward, the first failing step is the one to look at.
        ours.bullet.world.stepSimulation(1.f / 60, 0);
        theirs.bullet.world.stepSimulation(1.f / 60, 0);
        // Counts manifolds, one per pair of bodies close to each other, not single contact points.
        mostContacts = std::max(mostContacts, ours.bullet.dispatcher.getNumManifolds());
        for (size_t i = 0; i < ours.bullet.bodies.size(); ++i) {
            const btRigidBody& a = *ours.bullet.bodies[i];
            const btRigidBody& b = *theirs.bullet.bodies[i];
            const btTransform& ta = a.getWorldTransform();
            const btTransform& tb = b.getWorldTransform();
            ASSERT_TRUE(SameBits(ta.getOrigin(), tb.getOrigin()) && SameBits(ta.getBasis()[0], tb.getBasis()[0]) &&
                        SameBits(ta.getBasis()[1], tb.getBasis()[1]) && SameBits(ta.getBasis()[2], tb.getBasis()[2]))
                << "step " << step << ", body " << i << ": pose";
            ASSERT_TRUE(SameBits(a.getLinearVelocity(), b.getLinearVelocity()) && SameBits(a.getAngularVelocity(), b.getAngularVelocity()))
                << "step " << step << ", body " << i << ": velocity";
        }
        const btJointFeedback &fa = ours.coneFeedback, &fb = theirs.coneFeedback;
        ASSERT_TRUE(SameBits(fa.m_appliedForceBodyA, fb.m_appliedForceBodyA) && SameBits(fa.m_appliedTorqueBodyA, fb.m_appliedTorqueBodyA) &&
                    SameBits(fa.m_appliedForceBodyB, fb.m_appliedForceBodyB) && SameBits(fa.m_appliedTorqueBodyB, fb.m_appliedTorqueBodyB))
            << "step " << step << ": the cone's forces";
        // The wrist has to break in the same step on both sides.
        ASSERT_EQ(ours.wrist->isEnabled(), theirs.wrist->isEnabled()) << "step " << step;
    }
    // These last checks keep the comparison meaningful: two worlds where nothing broke, touched or
    // fell would also agree.
    EXPECT_FALSE(ours.wrist->isEnabled()) << "the wrist broke";
    EXPECT_GT(ours.coneFeedback.m_appliedForceBodyA.length(), 0.f);
    EXPECT_GT(mostContacts, 8) << "the heap and the ragdoll touch the ground and each other";
    EXPECT_LT(ours.bullet.bodies[1]->getWorldTransform().getOrigin().y(), 1.f) << "the ragdoll fell";
    EXPECT_GT(ours.bullet.bodies[1]->getWorldTransform().getOrigin().y(), 0.f) << "onto the ground, not through it";
}

INSTANTIATE_TEST_SUITE_P(Modes, Worlds,
                         ::testing::Combine(::testing::Values(WorldCase{"Default", SOLVER_USE_WARMSTARTING | SOLVER_SIMD},
                                                              WorldCase{"TwoFrictionDirections",
                                                                        SOLVER_USE_WARMSTARTING | SOLVER_SIMD | SOLVER_USE_2_FRICTION_DIRECTIONS},
                                                              WorldCase{"ShuffledRows", SOLVER_USE_WARMSTARTING | SOLVER_SIMD | SOLVER_RANDMIZE_ORDER}),
                                            ::testing::Bool()),
                         CaseName<WorldCase>);

}  // namespace
