#include "platform/physics/ConstraintSolver.h"

#include <LinearMath/btMinMax.h>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Where the processor has AVX, the loops are also built in its three-operand
// encoding (fewer moves and loads; the same operations, so the same bits). Not
// FMA: a fused multiply-add rounds once where Bullet rounds twice.
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GNUC__)
#define SOLVER_HAS_WIDE 1
#define SOLVER_WIDE __attribute__((target("avx")))
#define SOLVER_INLINE inline __attribute__((always_inline))
#define SOLVER_LAMBDA_INLINE __attribute__((always_inline))
#else
#define SOLVER_HAS_WIDE 0
#define SOLVER_INLINE inline
#define SOLVER_LAMBDA_INLINE
#endif

namespace platform::physics {

namespace {

// The row's total impulse kept within its limits; returns the change applied.
SOLVER_INLINE btScalar Clamp(const btSolverConstraint& c, btScalar deltaImpulse, bool upper) {
    const btScalar sum = c.m_appliedImpulse + deltaImpulse;
    if (sum < c.m_lowerLimit) {
        deltaImpulse = c.m_lowerLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (upper && sum > c.m_upperLimit) {
        deltaImpulse = c.m_upperLimit - c.m_appliedImpulse;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    return deltaImpulse;
}

// What is left of the row, as Bullet works it out (in double), given 1 / its
// Jacobian's diagonal.
SOLVER_INLINE btScalar Residual(btScalar deltaImpulse, double inverseDiagonal) {
    return static_cast<btScalar>(deltaImpulse * inverseDiagonal);
}

// The iteration's residual so far with a row's taken in, as Bullet keeps it.
SOLVER_INLINE btScalar WithResidual(btScalar residual, btScalar deltaImpulse, double inverseDiagonal) {
    const btScalar left = Residual(deltaImpulse, inverseDiagonal);
    return btMax(residual, left * left);
}

#if defined(__SSE2__)

SOLVER_INLINE __m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }
SOLVER_INLINE void Store(btVector3& v, __m128 x) { _mm_storeu_ps(v.m_floats, x); }

// Only x, y and z: Bullet never touches a vector's fourth lane, which is zero
// in a solver body and in a row.
SOLVER_INLINE __m128 Xyz(__m128 v) {
    const __m128 mask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    return _mm_and_ps(v, mask);
}

// Four vectors' dot products over x, y, z, each summed (x + y) + z, in lanes.
SOLVER_INLINE __m128 Sums(__m128 p0, __m128 p1, __m128 p2, __m128 p3) {
    const __m128 t0 = _mm_unpacklo_ps(p0, p1), t1 = _mm_unpacklo_ps(p2, p3);  // x0 x1 y0 y1, x2 x3 y2 y3
    const __m128 t2 = _mm_unpackhi_ps(p0, p1), t3 = _mm_unpackhi_ps(p2, p3);  // z0 z1 . ., z2 z3 . .
    return _mm_add_ps(_mm_add_ps(_mm_movelh_ps(t0, t1), _mm_movehl_ps(t1, t0)), _mm_movelh_ps(t2, t3));
}

// The velocity changes of a row's two bodies, kept in registers over a run of
// rows on the same pair.
struct Velocities {
    __m128 linA, angA, linB, angB;
};

SOLVER_INLINE Velocities LoadPair(const btSolverBody& a, const btSolverBody& b) {
    return {Load(a.m_deltaLinearVelocity), Load(a.m_deltaAngularVelocity), Load(b.m_deltaLinearVelocity),
            Load(b.m_deltaAngularVelocity)};
}

// B last: when A and B are one body, B's are the ones with every change.
SOLVER_INLINE void StorePair(btSolverBody& a, btSolverBody& b, const Velocities& v) {
    Store(a.m_deltaLinearVelocity, v.linA);
    Store(a.m_deltaAngularVelocity, v.angA);
    Store(b.m_deltaLinearVelocity, v.linB);
    Store(b.m_deltaAngularVelocity, v.angB);
}

// What a row's impulse is scaled by on a side: the body's inverse mass and
// factors, the same for every row on it. The factors' fourth lanes are
// cleared, so what a row adds to a velocity has a zero there (its velocity's
// stays zero; nothing reads it).
struct Scale {
    __m128 inverseMass, linear, angular;
};

SOLVER_INLINE Scale LoadScale(const btSolverBody& body) {
    return {Load(body.m_invMass), Xyz(Load(body.m_linearFactor)), Xyz(Load(body.m_angularFactor))};
}

struct Scales {
    Scale a, b;
};

SOLVER_INLINE Scales LoadScales(const btSolverBody& a, const btSolverBody& b) { return {LoadScale(a), LoadScale(b)}; }

// A row, returning the impulse it applied: the four dot products of its
// Jacobian with the bodies' velocity changes, summed as Bullet sums them
// (Sums). `held`: the scales are in `k`, else read
// from the bodies that move.
template <bool upper, bool held = true>
SOLVER_INLINE btScalar RowIn(const btSolverBody& a, const btSolverBody& b, const Scales& k, const btSolverConstraint& c,
                             Velocities& v) {
    const __m128 n1 = Load(c.m_contactNormal1), r1 = Load(c.m_relpos1CrossNormal);
    const __m128 n2 = Load(c.m_contactNormal2), r2 = Load(c.m_relpos2CrossNormal);
    const __m128 dots = Sums(_mm_mul_ps(n1, v.linA), _mm_mul_ps(r1, v.angA), _mm_mul_ps(n2, v.linB), _mm_mul_ps(r2, v.angB));
    // Each side's linear part plus its angular part: lanes 0 (A) and 2 (B).
    const __m128 sides = _mm_add_ps(dots, _mm_shuffle_ps(dots, dots, _MM_SHUFFLE(2, 3, 0, 1)));
    btScalar deltaImpulse = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
    deltaImpulse -= _mm_cvtss_f32(sides) * c.m_jacDiagABInv;
    deltaImpulse -= _mm_cvtss_f32(_mm_movehl_ps(sides, sides)) * c.m_jacDiagABInv;
    deltaImpulse = Clamp(c, deltaImpulse, upper);

    const __m128 d = _mm_set1_ps(deltaImpulse);
    if (a.m_originalBody) {
        const Scale s = held ? k.a : LoadScale(a);
        v.linA = _mm_add_ps(v.linA, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(n1, s.inverseMass), d), s.linear));
        v.angA = _mm_add_ps(v.angA, _mm_mul_ps(_mm_mul_ps(s.angular, d), Load(c.m_angularComponentA)));
        if (&a == &b) {  // Bullet's B reads the body again, A's change in it
            v.linB = v.linA;
            v.angB = v.angA;
        }
    }
    if (b.m_originalBody) {
        const Scale s = held ? k.b : LoadScale(b);
        v.linB = _mm_add_ps(v.linB, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(n2, s.inverseMass), d), s.linear));
        v.angB = _mm_add_ps(v.angB, _mm_mul_ps(_mm_mul_ps(s.angular, d), Load(c.m_angularComponentB)));
    }
    return deltaImpulse;
}

template <bool upper>
SOLVER_INLINE btScalar Row(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    Velocities v = LoadPair(a, b);
    const btScalar deltaImpulse = RowIn<upper, false>(a, b, Scales{}, c, v);
    if (a.m_originalBody) {  // only what moves changed
        Store(a.m_deltaLinearVelocity, v.linA);
        Store(a.m_deltaAngularVelocity, v.angA);
    }
    if (b.m_originalBody) {
        Store(b.m_deltaLinearVelocity, v.linB);
        Store(b.m_deltaAngularVelocity, v.angB);
    }
    return deltaImpulse;
}

// A 3x3 matrix (its rows) times a vector, as btMatrix3x3 does it.
SOLVER_INLINE __m128 Times(__m128 r0, __m128 r1, __m128 r2, __m128 v) {
    const __m128 p2 = _mm_mul_ps(r2, v);
    return Sums(_mm_mul_ps(r0, v), _mm_mul_ps(r1, v), p2, p2);
}

SOLVER_INLINE btScalar Lane(__m128 v, int i) {
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return f[i];
}

// One side of a joint: its body's inverse inertia, angular factor, inverse mass,
// and the velocities its rows are measured against.
struct JointSide {
    __m128 i0, i1, i2, angularFactor, linear, angular;
    btScalar inverseMass;
    JointSide(const btRigidBody& rb, const btSolverBody& solverBody) {
        const btMatrix3x3& inertia = rb.getInvInertiaTensorWorld();
        i0 = Load(inertia[0]);
        i1 = Load(inertia[1]);
        i2 = Load(inertia[2]);
        angularFactor = Load(rb.getAngularFactor());
        inverseMass = rb.getInvMass();
        const bool moves = solverBody.m_originalBody != nullptr;
        linear = _mm_add_ps(Load(rb.getLinearVelocity()), moves ? Load(solverBody.m_externalForceImpulse) : _mm_setzero_ps());
        angular = _mm_add_ps(Load(rb.getAngularVelocity()), moves ? Load(solverBody.m_externalTorqueImpulse) : _mm_setzero_ps());
    }
};

// A joint row once the joint has filled in its Jacobian, error and limits:
// what the row's impulse does to each body, the Jacobian's diagonal and the
// impulse the row asks for.
SOLVER_INLINE void FinishJointRow(btSolverConstraint& row, const JointSide& a, const JointSide& b, btScalar threshold,
                                  btScalar damping) {
    if (row.m_upperLimit >= threshold) row.m_upperLimit = threshold;
    if (row.m_lowerLimit <= -threshold) row.m_lowerLimit = -threshold;
    const __m128 r1 = Load(row.m_relpos1CrossNormal), n1 = Load(row.m_contactNormal1);
    const __m128 r2 = Load(row.m_relpos2CrossNormal), n2 = Load(row.m_contactNormal2);
    const __m128 turnA = Times(a.i0, a.i1, a.i2, r1), turnB = Times(b.i0, b.i1, b.i2, r2);
    Store(row.m_angularComponentA, Xyz(_mm_mul_ps(turnA, a.angularFactor)));
    Store(row.m_angularComponentB, Xyz(_mm_mul_ps(turnB, b.angularFactor)));

    const __m128 diagonal = Sums(_mm_mul_ps(_mm_mul_ps(n1, _mm_set1_ps(a.inverseMass)), n1), _mm_mul_ps(turnA, r1),
                                 _mm_mul_ps(_mm_mul_ps(n2, _mm_set1_ps(b.inverseMass)), n2), _mm_mul_ps(turnB, r2));
    const btScalar sum = ((Lane(diagonal, 0) + Lane(diagonal, 1)) + Lane(diagonal, 2)) + Lane(diagonal, 3);
    const btScalar jacobian = btFabs(sum) > SIMD_EPSILON ? btScalar(1) / sum : btScalar(0);
    row.m_jacDiagABInv = jacobian;

    const __m128 velocity = Sums(_mm_mul_ps(n1, a.linear), _mm_mul_ps(r1, a.angular), _mm_mul_ps(n2, b.linear), _mm_mul_ps(r2, b.angular));
    const btScalar relative = (Lane(velocity, 0) + Lane(velocity, 1)) + (Lane(velocity, 2) + Lane(velocity, 3));
    const btScalar velocityError = btScalar(0) - relative * damping;  // no restitution
    const btScalar penetrationImpulse = row.m_rhs * jacobian;
    const btScalar velocityImpulse = velocityError * jacobian;
    row.m_rhs = penetrationImpulse + velocityImpulse;
    row.m_appliedImpulse = 0;
}

SOLVER_INLINE void FinishJointRows(btSolverConstraint* rows, int count, btTypedConstraint* constraint, const btSolverBody& bodyA,
                                   const btSolverBody& bodyB, btScalar damping) {
    const JointSide a(constraint->getRigidBodyA(), bodyA);
    const JointSide b(constraint->getRigidBodyB(), bodyB);
    const btScalar threshold = constraint->getBreakingImpulseThreshold();
    for (int j = 0; j < count; ++j) {
        rows[j].m_originalContactPoint = constraint;
        FinishJointRow(rows[j], a, b, threshold, damping);
    }
}

#if SOLVER_HAS_WIDE
SOLVER_WIDE void FinishJointRowsWide(btSolverConstraint* rows, int count, btTypedConstraint* constraint, const btSolverBody& bodyA,
                                     const btSolverBody& bodyB, btScalar damping) {
    FinishJointRows(rows, count, constraint, bodyA, bodyB, damping);
}
#endif

#else

// Without SSE: Bullet's scalar row, written out (its internalApplyImpulse on
// the velocity changes held aside).
struct Velocities {
    btVector3 linA, angA, linB, angB;
};

SOLVER_INLINE Velocities LoadPair(const btSolverBody& a, const btSolverBody& b) {
    return {a.m_deltaLinearVelocity, a.m_deltaAngularVelocity, b.m_deltaLinearVelocity, b.m_deltaAngularVelocity};
}

SOLVER_INLINE void StorePair(btSolverBody& a, btSolverBody& b, const Velocities& v) {
    a.m_deltaLinearVelocity = v.linA;
    a.m_deltaAngularVelocity = v.angA;
    b.m_deltaLinearVelocity = v.linB;
    b.m_deltaAngularVelocity = v.angB;
}

struct Scales {};
SOLVER_INLINE Scales LoadScales(const btSolverBody&, const btSolverBody&) { return {}; }

template <bool upper>
SOLVER_INLINE btScalar RowIn(const btSolverBody& a, const btSolverBody& b, const Scales&, const btSolverConstraint& c,
                             Velocities& v) {
    btScalar deltaImpulse = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
    const btScalar dv1 = c.m_contactNormal1.dot(v.linA) + c.m_relpos1CrossNormal.dot(v.angA);
    const btScalar dv2 = c.m_contactNormal2.dot(v.linB) + c.m_relpos2CrossNormal.dot(v.angB);
    deltaImpulse -= dv1 * c.m_jacDiagABInv;
    deltaImpulse -= dv2 * c.m_jacDiagABInv;
    deltaImpulse = Clamp(c, deltaImpulse, upper);
    if (a.m_originalBody) {
        v.linA += c.m_contactNormal1 * a.m_invMass * deltaImpulse * a.m_linearFactor;
        v.angA += c.m_angularComponentA * (deltaImpulse * a.m_angularFactor);
        if (&a == &b) {
            v.linB = v.linA;
            v.angB = v.angA;
        }
    }
    if (b.m_originalBody) {
        v.linB += c.m_contactNormal2 * b.m_invMass * deltaImpulse * b.m_linearFactor;
        v.angB += c.m_angularComponentB * (deltaImpulse * b.m_angularFactor);
    }
    return deltaImpulse;
}

template <bool upper>
SOLVER_INLINE btScalar Row(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    Velocities v = LoadPair(a, b);
    const btScalar deltaImpulse = RowIn<upper>(a, b, Scales{}, c, v);
    StorePair(a, b, v);
    return deltaImpulse;
}

#endif

using RowRef = ConstraintSolver::RowRef;

// Rows one after another on the same pair of bodies (a joint's five or six)
// keep the bodies' velocity changes in registers between them. (A contact has
// one to four points, too few to gain by it.)
template <class Each>
SOLVER_INLINE void Runs(const std::vector<RowRef>& refs, Each each) {
    for (const RowRef *r = refs.data(), *end = r + refs.size(); r != end;) {
        btSolverBody &a = *r->a, &b = *r->b;
        const Scales k = LoadScales(a, b);
        Velocities v = LoadPair(a, b);
        for (; r != end && r->a == &a && r->b == &b; ++r) each(*r, a, b, k, v);
        StorePair(a, b, v);
    }
}

SOLVER_INLINE btScalar JointRows(const std::vector<RowRef>& joints, int iteration, btScalar residual) {
    Runs(joints, [&](const RowRef& r, btSolverBody& a, btSolverBody& b, const Scales& k, Velocities& v) SOLVER_LAMBDA_INLINE {
        if (iteration < r.row->m_overrideNumSolverIterations) {
            residual = WithResidual(residual, RowIn<true>(a, b, k, *r.row, v), r.inverseDiagonal);
        }
    });
    return residual;
}

// Friction rows, each bounded by its contact's impulse times its friction
// (rolling friction: by no more than its friction); a contact pushing nothing
// holds no friction.
template <bool rolling>
SOLVER_INLINE btScalar FrictionRows(const std::vector<RowRef>& rows, btScalar residual) {
    for (const RowRef& r : rows) {
        const btScalar total = r.contact->m_appliedImpulse;
        if (total > btScalar(0)) {
            btSolverConstraint& c = *r.row;
            btScalar magnitude = c.m_friction * total;
            if (rolling && magnitude > c.m_friction) magnitude = c.m_friction;
            c.m_lowerLimit = -magnitude;
            c.m_upperLimit = magnitude;
            residual = WithResidual(residual, Row<true>(*r.a, *r.b, c), r.inverseDiagonal);
        }
    }
    return residual;
}

// The contacts, then their friction, then their rolling friction.
SOLVER_INLINE btScalar ContactRows(const std::vector<RowRef>& contacts, const std::vector<RowRef>& friction,
                                   const std::vector<RowRef>& rolling, btScalar residual) {
    for (const RowRef& r : contacts) residual = WithResidual(residual, Row<false>(*r.a, *r.b, *r.row), r.inverseDiagonal);
    residual = FrictionRows<false>(friction, residual);
    return FrictionRows<true>(rolling, residual);
}

#if SOLVER_HAS_WIDE
SOLVER_WIDE btScalar JointRowsWide(const std::vector<RowRef>& joints, int iteration, btScalar residual) {
    return JointRows(joints, iteration, residual);
}
SOLVER_WIDE btScalar ContactRowsWide(const std::vector<RowRef>& contacts, const std::vector<RowRef>& friction,
                                     const std::vector<RowRef>& rolling, btScalar residual) {
    return ContactRows(contacts, friction, rolling, residual);
}
SOLVER_WIDE btScalar RowWide(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return Residual(Row<true>(a, b, c), 1. / c.m_jacDiagABInv);
}
SOLVER_WIDE btScalar RowLowerLimitWide(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return Residual(Row<false>(a, b, c), 1. / c.m_jacDiagABInv);
}
#endif

}  // namespace

btScalar ConstraintSolver::SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return Residual(Row<true>(a, b, c), 1. / c.m_jacDiagABInv);
}

btScalar ConstraintSolver::SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return Residual(Row<false>(a, b, c), 1. / c.m_jacDiagABInv);
}

bool ConstraintSolver::WideAvailable() {
#if SOLVER_HAS_WIDE
    static const bool available = [] {
        __builtin_cpu_init();  // should a solver be made before the processor's features are read
        return __builtin_cpu_supports("avx") != 0;
    }();
    return available;
#else
    return false;
#endif
}

btScalar ConstraintSolver::SolveRowWide(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
#if SOLVER_HAS_WIDE
    if (WideAvailable()) return RowWide(a, b, c);
#endif
    return SolveRow(a, b, c);
}

btScalar ConstraintSolver::SolveRowLowerLimitWide(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
#if SOLVER_HAS_WIDE
    if (WideAvailable()) return RowLowerLimitWide(a, b, c);
#endif
    return SolveRowLowerLimit(a, b, c);
}

void ConstraintSolver::Refer(std::vector<RowRef>& refs, btConstraintArray& rows, const btAlignedObjectArray<int>* order,
                             bool friction) {
    refs.resize(static_cast<size_t>(rows.size()));
    if (refs.empty()) return;
    btSolverBody* pool = &m_tmpSolverBodyPool[0];
    for (int j = 0; j < rows.size(); ++j) {
        btSolverConstraint& c = rows[order ? (*order)[j] : j];
        const btSolverConstraint* contact = friction ? &m_tmpSolverContactConstraintPool[c.m_frictionIndex] : nullptr;
        refs[static_cast<size_t>(j)] = {&c, &pool[c.m_solverBodyIdA], &pool[c.m_solverBodyIdB], contact, 1. / c.m_jacDiagABInv};
    }
}

inline void ConstraintSolver::ReferAll(bool fresh) {
    const btSolverBody* pool = m_tmpSolverBodyPool.size() ? &m_tmpSolverBodyPool[0] : nullptr;
    if (!fresh && pool == refsPool_) return;
    refsPool_ = pool;
    Refer(jointRefs_, m_tmpSolverNonContactConstraintPool, &m_orderNonContactConstraintPool, false);
    Refer(contactRefs_, m_tmpSolverContactConstraintPool, &m_orderTmpConstraintPool, false);
    Refer(frictionRefs_, m_tmpSolverContactFrictionConstraintPool, &m_orderFrictionConstraintPool, true);
    Refer(rollingRefs_, m_tmpSolverContactRollingFrictionConstraintPool, nullptr, true);
}

ConstraintSolver::ConstraintSolver(bool wide) : wide_(wide && WideAvailable()) {}

// Bullet's iteration, in its order: the joints' rows, then (while contacts are
// still solved) the contacts and their friction.
btScalar ConstraintSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                                btPersistentManifold** manifolds, int numManifolds,
                                                btTypedConstraint** constraints, int numConstraints,
                                                const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    // Shuffled rows, and contacts interleaved with their friction, take Bullet's own loop.
    if (info.m_solverMode & (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS))
        return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies, manifolds, numManifolds,
                                                                         constraints, numConstraints, info, debugDrawer);
    ReferAll(iteration == 0);
#if SOLVER_HAS_WIDE
    btScalar residual = wide_ ? JointRowsWide(jointRefs_, iteration, 0) : JointRows(jointRefs_, iteration, 0);
#else
    btScalar residual = JointRows(jointRefs_, iteration, 0);
#endif
    if (iteration >= info.m_numIterations) return residual;

    for (int j = 0; j < numConstraints; ++j) {
        btTypedConstraint* constraint = constraints[j];
        if (!constraint->isEnabled()) continue;
        const int a = SolverBodyOf(constraint->getRigidBodyA(), info.m_timeStep);
        const int b = SolverBodyOf(constraint->getRigidBodyB(), info.m_timeStep);
        constraint->solveConstraintObsolete(m_tmpSolverBodyPool[a], m_tmpSolverBodyPool[b], info.m_timeStep);
    }
    ReferAll(false);  // should that have added a solver body, the pool may have moved

#if SOLVER_HAS_WIDE
    if (wide_) return ContactRowsWide(contactRefs_, frictionRefs_, rollingRefs_, residual);
#endif
    residual = ContactRows(contactRefs_, frictionRefs_, rollingRefs_, residual);
    return residual;
}

void ConstraintSolver::convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) {
#if !defined(__SSE2__)
    btSequentialImpulseConstraintSolver::convertJoints(constraints, numConstraints, info);
#else
    for (int j = 0; j < numConstraints; ++j) {
        constraints[j]->buildJacobian();
        constraints[j]->internalSetAppliedImpulse(0);
    }
    int totalRows = 0;
    m_tmpConstraintSizesPool.resizeNoInitialize(numConstraints);
    for (int i = 0; i < numConstraints; ++i) {
        btTypedConstraint::btConstraintInfo1& info1 = m_tmpConstraintSizesPool[i];
        if (btJointFeedback* feedback = constraints[i]->getJointFeedback()) {
            feedback->m_appliedForceBodyA.setZero();
            feedback->m_appliedTorqueBodyA.setZero();
            feedback->m_appliedForceBodyB.setZero();
            feedback->m_appliedTorqueBodyB.setZero();
        }
        if (constraints[i]->isEnabled()) {
            constraints[i]->getInfo1(&info1);
        } else {
            info1.m_numConstraintRows = 0;
            info1.nub = 0;
        }
        totalRows += info1.m_numConstraintRows;
    }
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(totalRows);
    int currentRow = 0;
    for (int i = 0; i < numConstraints; ++i) {
        const btTypedConstraint::btConstraintInfo1& info1 = m_tmpConstraintSizesPool[i];
        if (info1.m_numConstraintRows) {
            btTypedConstraint* constraint = constraints[i];
            const int a = SolverBodyOf(constraint->getRigidBodyA(), info.m_timeStep);
            const int b = SolverBodyOf(constraint->getRigidBodyB(), info.m_timeStep);
            ConvertJoint(&m_tmpSolverNonContactConstraintPool[currentRow], constraint, info1, a, b, info);
        }
        currentRow += info1.m_numConstraintRows;
    }
#endif
}

#if defined(__SSE2__)
void ConstraintSolver::ConvertJoint(btSolverConstraint* rows, btTypedConstraint* constraint,
                                    const btTypedConstraint::btConstraintInfo1& info1, int bodyA, int bodyB,
                                    const btContactSolverInfo& info) {
    const int iterations =
        constraint->getOverrideNumSolverIterations() > 0 ? constraint->getOverrideNumSolverIterations() : info.m_numIterations;
    if (iterations > m_maxOverrideNumSolverIterations) m_maxOverrideNumSolverIterations = iterations;
    const int count = info1.m_numConstraintRows;
    for (int j = 0; j < count; ++j) {
        btSolverConstraint& row = rows[j];
        std::memset(static_cast<void*>(&row), 0, sizeof row);
        row.m_lowerLimit = -SIMD_INFINITY;
        row.m_upperLimit = SIMD_INFINITY;
        row.m_solverBodyIdA = bodyA;
        row.m_solverBodyIdB = bodyB;
        row.m_overrideNumSolverIterations = iterations;
    }

    btTypedConstraint::btConstraintInfo2 info2;
    info2.fps = 1.f / info.m_timeStep;
    info2.erp = info.m_erp;
    info2.m_J1linearAxis = rows->m_contactNormal1;
    info2.m_J1angularAxis = rows->m_relpos1CrossNormal;
    info2.m_J2linearAxis = rows->m_contactNormal2;
    info2.m_J2angularAxis = rows->m_relpos2CrossNormal;
    info2.rowskip = sizeof(btSolverConstraint) / sizeof(btScalar);
    info2.m_constraintError = &rows->m_rhs;
    rows->m_cfm = info.m_globalCfm;
    info2.m_damping = info.m_damping;
    info2.cfm = &rows->m_cfm;
    info2.m_lowerLimit = &rows->m_lowerLimit;
    info2.m_upperLimit = &rows->m_upperLimit;
    info2.m_numIterations = info.m_numIterations;
    constraint->getInfo2(&info2);

#if SOLVER_HAS_WIDE
    if (wide_) {
        FinishJointRowsWide(rows, count, constraint, m_tmpSolverBodyPool[bodyA], m_tmpSolverBodyPool[bodyB], info2.m_damping);
        return;
    }
#endif
    FinishJointRows(rows, count, constraint, m_tmpSolverBodyPool[bodyA], m_tmpSolverBodyPool[bodyB], info2.m_damping);
}
#endif

}  // namespace platform::physics
