#pragma once
// Inside the physics module: Bullet's sequential-impulse solver with its
// iterations and its joints' setup made cheaper and nothing else changed. Debian's Bullet is built
// without its SIMD paths, so every row of every iteration goes through a call
// to its scalar row function. Here the rows are solved in line, with SSE lanes
// for the element-wise products and the impulse's application, and every sum in
// the scalar version's order: each result has the same bits as Bullet's own
// (the physics tests hold the two side by side).
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <vector>

namespace platform::physics {

class ConstraintSolver : public btSequentialImpulseConstraintSolver {
public:
    // `wide`: in AVX encodings, where the processor has them.
    explicit ConstraintSolver(bool wide = true);
    static bool WideAvailable();

    // One row's update, in the form of Bullet's row functions: an equality row
    // clamped to its limits, and a contact row clamped from below. They return
    // the row's residual, as Bullet's do.
    static btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
    static btScalar SolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
    // The same in AVX encodings (as the two above without it).
    static btScalar SolveRowWide(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
    static btScalar SolveRowLowerLimitWide(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);

    // A row in the order it is solved, with its bodies, the contact whose
    // impulse bounds it (friction) and 1 / its Jacobian's diagonal, in double as
    // Bullet's residual takes it: looked up once for a group's iterations.
    struct RowRef {
        btSolverConstraint* row;
        btSolverBody* a;
        btSolverBody* b;
        const btSolverConstraint* contact;
        double inverseDiagonal;
    };

protected:
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                  int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
    // Bullet's joint rows as it sets them up, the rows' own sums in lanes.
    void convertJoints(btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info) override;

private:
    // Bullet's getOrInitSolverBody, without its call for a body that has its solver body already.
    int SolverBodyOf(btCollisionObject& body, btScalar timeStep) {
        const int id = body.getCompanionId();
        return id >= 0 ? id : getOrInitSolverBody(body, timeStep);
    }
#if defined(__SSE2__)
    void ConvertJoint(btSolverConstraint* rows, btTypedConstraint* constraint, const btTypedConstraint::btConstraintInfo1& info1,
                      int bodyA, int bodyB, const btContactSolverInfo& info);
#endif

    void Refer(std::vector<RowRef>& refs, btConstraintArray& rows, const btAlignedObjectArray<int>* order, bool friction);
    // `fresh`: at a group's first iteration; else only if the solver bodies moved in memory.
    void ReferAll(bool fresh);

    std::vector<RowRef> jointRefs_, contactRefs_, frictionRefs_, rollingRefs_;
    const btSolverBody* refsPool_ = nullptr;
    bool wide_;
};

}  // namespace platform::physics
