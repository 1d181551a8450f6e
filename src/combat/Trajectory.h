#pragma once
// The dotted preview of a shot: the ballistic path of a launch vector sampled at
// quadratically spaced instants, one pre-created dot per sample, cut off at the
// first sample that lies against an enemy. The dots are made once and only
// moved, shown and hidden afterwards.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/data/Template.h"

#include <vector>

namespace game {

class Trajectory : public platform::Component {
public:
    // The scene's preview; set when created.
    static inline platform::Ref<Trajectory> Instance;

    int countTrajectoryDot = 0;    // number of dots; not to be changed after creation
    float timeStep = 0;            // base time step of the sampling, seconds
    platform::Template prefabDot;  // one dot

    // Instance = this; creates the dots.
    void OnCreate() override;
    // Hides every dot.
    void DisableTrajectory();
    // Places and shows the dots for launch vector `force` from `startPos`; `power` is the draw, 0..100.
    // The dots from the cut on are hidden and keep their last places.
    void SetTrajectory(const platform::Vector3& force, const platform::Vector3& startPos, float accuracyWeapon,
                       float power);
    // The path's point at `elapsedTime`, or (0, 0, 0) when it lies against an enemy.
    platform::Vector3 CalculatePosition(float elapsedTime, const platform::Vector3& force,
                                        const platform::Vector3& startPos, float accuracyWeapon);

    // The dot instances, in order (for tests and tools).
    const std::vector<platform::Ref<platform::GameObject>>& Dots() const { return dots; }

    // A sphere round one enemy collider, with room for where the physics world may still hold it.
    struct Reach {
        platform::Vector3 centre;
        float radius;
    };

private:
    static std::vector<Reach> EnemyReaches();
    // CalculatePosition with the enemies' reaches looked up already.
    static platform::Vector3 PositionNear(const std::vector<Reach>& reaches, float elapsedTime,
                                          const platform::Vector3& force, const platform::Vector3& startPos,
                                          float accuracyWeapon);

    std::vector<platform::Ref<platform::GameObject>> dots;
};

}  // namespace game
