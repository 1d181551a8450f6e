#pragma once
// A line through a list of points (a bow string of three points), drawn with a
// width and a colour.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace platform {

class LineRenderer : public Component {
public:
    // The points, in world space (or the object's space when !useWorldSpace).
    std::vector<Vector3> positions;
    // Width in world units.
    float width = 0.02f;
    Color color;
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Resizes the list; new points are at the origin.
    void SetPositionCount(int count);
    // Sets point `index`; an index outside the list is logged and ignored.
    void SetPosition(int index, const Vector3& position);
    // Point `index`; (0, 0, 0) outside the list.
    Vector3 GetPosition(int index) const;
    // The points in world space.
    std::vector<Vector3> WorldPositions() const;
};

}  // namespace platform
