#include "platform/physics/ConstraintSolver.h"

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
#else
#define SOLVER_HAS_WIDE 0
#define SOLVER_INLINE inline
#endif

namespace platform::physics {

namespace {

// Bullet's btMax, which the residual is kept with.
SOLVER_INLINE btScalar Larger(btScalar a, btScalar b) { return a > b ? a : b; }

// The impulse applied and what is left of the row (Bullet's residual, worked
// out in double as its scalar version does).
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

#if defined(__SSE2__)

SOLVER_INLINE __m128 Load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }
SOLVER_INLINE void Store(btVector3& v, __m128 x) { _mm_storeu_ps(v.m_floats, x); }

// Bullet never touches a vector's fourth lane (it is zero in a solver body):
// what is added to a velocity has a zero there.
SOLVER_INLINE __m128 Xyz(__m128 v) {
    const __m128 mask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    return _mm_and_ps(v, mask);
}

// A row, returning the impulse it applied: the four dot products of its Jacobian with the bodies' velocity
// changes, each summed as Bullet sums one, (x + y) + z, side by side in lanes.
template <bool upper>
SOLVER_INLINE btScalar Row(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    const __m128 n1 = Load(c.m_contactNormal1), r1 = Load(c.m_relpos1CrossNormal);
    const __m128 n2 = Load(c.m_contactNormal2), r2 = Load(c.m_relpos2CrossNormal);
    const __m128 linA = Load(a.m_deltaLinearVelocity), angA = Load(a.m_deltaAngularVelocity);
    const __m128 p0 = _mm_mul_ps(n1, linA), p1 = _mm_mul_ps(r1, angA);
    const __m128 p2 = _mm_mul_ps(n2, Load(b.m_deltaLinearVelocity)), p3 = _mm_mul_ps(r2, Load(b.m_deltaAngularVelocity));
    const __m128 t0 = _mm_unpacklo_ps(p0, p1), t1 = _mm_unpacklo_ps(p2, p3);  // x0 x1 y0 y1, x2 x3 y2 y3
    const __m128 t2 = _mm_unpackhi_ps(p0, p1), t3 = _mm_unpackhi_ps(p2, p3);  // z0 z1 . ., z2 z3 . .
    const __m128 dots = _mm_add_ps(_mm_add_ps(_mm_movelh_ps(t0, t1), _mm_movehl_ps(t1, t0)), _mm_movelh_ps(t2, t3));
    // Each side's linear part plus its angular part: lanes 0 (A) and 2 (B).
    const __m128 sides = _mm_add_ps(dots, _mm_shuffle_ps(dots, dots, _MM_SHUFFLE(2, 3, 0, 1)));
    btScalar deltaImpulse = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
    deltaImpulse -= _mm_cvtss_f32(sides) * c.m_jacDiagABInv;
    deltaImpulse -= _mm_cvtss_f32(_mm_movehl_ps(sides, sides)) * c.m_jacDiagABInv;
    deltaImpulse = Clamp(c, deltaImpulse, upper);

    const __m128 d = _mm_set1_ps(deltaImpulse);
    if (a.m_originalBody) {
        const __m128 lin = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(n1, Load(a.m_invMass)), d), Load(a.m_linearFactor));
        const __m128 ang = _mm_mul_ps(_mm_mul_ps(Load(a.m_angularFactor), d), Load(c.m_angularComponentA));
        Store(a.m_deltaLinearVelocity, _mm_add_ps(linA, Xyz(lin)));
        Store(a.m_deltaAngularVelocity, _mm_add_ps(angA, Xyz(ang)));
    }
    if (b.m_originalBody) {  // read again: A and B may be one body
        const __m128 lin = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(n2, Load(b.m_invMass)), d), Load(b.m_linearFactor));
        const __m128 ang = _mm_mul_ps(_mm_mul_ps(Load(b.m_angularFactor), d), Load(c.m_angularComponentB));
        Store(b.m_deltaLinearVelocity, _mm_add_ps(Load(b.m_deltaLinearVelocity), Xyz(lin)));
        Store(b.m_deltaAngularVelocity, _mm_add_ps(Load(b.m_deltaAngularVelocity), Xyz(ang)));
    }
    return deltaImpulse;
}

#else

// Without SSE: Bullet's scalar row, written out.
template <bool upper>
SOLVER_INLINE btScalar Row(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    btScalar deltaImpulse = c.m_rhs - c.m_appliedImpulse * c.m_cfm;
    const btScalar dv1 = c.m_contactNormal1.dot(a.internalGetDeltaLinearVelocity()) +
                         c.m_relpos1CrossNormal.dot(a.internalGetDeltaAngularVelocity());
    const btScalar dv2 = c.m_contactNormal2.dot(b.internalGetDeltaLinearVelocity()) +
                         c.m_relpos2CrossNormal.dot(b.internalGetDeltaAngularVelocity());
    deltaImpulse -= dv1 * c.m_jacDiagABInv;
    deltaImpulse -= dv2 * c.m_jacDiagABInv;
    deltaImpulse = Clamp(c, deltaImpulse, upper);
    a.internalApplyImpulse(c.m_contactNormal1 * a.internalGetInvMass(), c.m_angularComponentA, deltaImpulse);
    b.internalApplyImpulse(c.m_contactNormal2 * b.internalGetInvMass(), c.m_angularComponentB, deltaImpulse);
    return deltaImpulse;
}

#endif

using RowRef = ConstraintSolver::RowRef;

SOLVER_INLINE btScalar JointRows(const std::vector<RowRef>& joints, int iteration, btScalar residual) {
    for (const RowRef& r : joints) {
        if (iteration < r.row->m_overrideNumSolverIterations) {
            const btScalar left = Residual(Row<true>(*r.a, *r.b, *r.row), r.inverseDiagonal);
            residual = Larger(residual, left * left);
        }
    }
    return residual;
}

// The contacts, then their friction bounded by each contact's impulse, then their rolling friction.
SOLVER_INLINE btScalar ContactRows(const std::vector<RowRef>& contacts, const std::vector<RowRef>& friction,
                                   const std::vector<RowRef>& rolling, btScalar residual) {
    for (const RowRef& r : contacts) {
        const btScalar left = Residual(Row<false>(*r.a, *r.b, *r.row), r.inverseDiagonal);
        residual = Larger(residual, left * left);
    }
    for (const RowRef& r : friction) {
        const btScalar total = r.contact->m_appliedImpulse;
        if (total > btScalar(0)) {
            btSolverConstraint& c = *r.row;
            c.m_lowerLimit = -(c.m_friction * total);
            c.m_upperLimit = c.m_friction * total;
            const btScalar left = Residual(Row<true>(*r.a, *r.b, c), r.inverseDiagonal);
            residual = Larger(residual, left * left);
        }
    }
    for (const RowRef& r : rolling) {
        const btScalar total = r.contact->m_appliedImpulse;
        if (total > btScalar(0)) {
            btSolverConstraint& c = *r.row;
            btScalar magnitude = c.m_friction * total;
            if (magnitude > c.m_friction) magnitude = c.m_friction;
            c.m_lowerLimit = -magnitude;
            c.m_upperLimit = magnitude;
            const btScalar left = Residual(Row<true>(*r.a, *r.b, c), r.inverseDiagonal);
            residual = Larger(residual, left * left);
        }
    }
    return residual;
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
    static const bool available = __builtin_cpu_supports("avx");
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

void ConstraintSolver::ReferAll(int iteration) {
    const btSolverBody* pool = m_tmpSolverBodyPool.size() ? &m_tmpSolverBodyPool[0] : nullptr;
    if (iteration != 0 && pool == refsPool_) return;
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
    ReferAll(iteration);
#if SOLVER_HAS_WIDE
    btScalar residual = wide_ ? JointRowsWide(jointRefs_, iteration, 0) : JointRows(jointRefs_, iteration, 0);
#else
    btScalar residual = JointRows(jointRefs_, iteration, 0);
#endif
    if (iteration >= info.m_numIterations) return residual;

    for (int j = 0; j < numConstraints; ++j) {
        btTypedConstraint* constraint = constraints[j];
        if (!constraint->isEnabled()) continue;
        const int a = getOrInitSolverBody(constraint->getRigidBodyA(), info.m_timeStep);
        const int b = getOrInitSolverBody(constraint->getRigidBodyB(), info.m_timeStep);
        constraint->solveConstraintObsolete(m_tmpSolverBodyPool[a], m_tmpSolverBodyPool[b], info.m_timeStep);
    }
    ReferAll(-1);  // should that have added a solver body, the pool may have moved

#if SOLVER_HAS_WIDE
    if (wide_) return ContactRowsWide(contactRefs_, frictionRefs_, rollingRefs_, residual);
#endif
    residual = ContactRows(contactRefs_, frictionRefs_, rollingRefs_, residual);
    return residual;
}

}  // namespace platform::physics
