#pragma once
// Inside the physics module: Bullet's sequential-impulse solver with its
// iterations made cheaper and nothing else changed. Debian's Bullet is built
// without its SIMD paths, so every row of every iteration goes through a call
// to its scalar row function. Here the rows are solved in line, with SSE lanes
// for the element-wise products and the impulse's application, and every sum in
// the scalar version's order: each result has the same bits as Bullet's own
// (the physics tests hold the two side by side).
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace platform::physics {

class ConstraintSolver : public btSequentialImpulseConstraintSolver {
public:
    // One row's update, in the form of Bullet's row functions: an equality row
    // clamped to its limits, and a contact row clamped from below. They return
    // the row's residual, as Bullet's do.
    static btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
    static btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);

protected:
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                  int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
};

}  // namespace platform::physics
