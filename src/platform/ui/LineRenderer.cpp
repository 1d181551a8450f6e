/*
 * Edits and reads a line's point list by index and hands the points out in world space, taking
 * them through the object's transform when they are kept in its own space. Both accessors check
 * the index against the current size, so the count has to be set before points are written.
 */
#include "platform/ui/LineRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"

namespace platform {

ARCHERY_KIND(LineRenderer) {
    kind.Field("positions", &LineRenderer::positions)
        .Field("width", &LineRenderer::width)
        .Field("color", &LineRenderer::color)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace);
}

// A negative count empties the list; cast to size_t it would ask for a huge size.
void LineRenderer::SetPositionCount(int count) { positions.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer on '" + gameObject().Path() + "': no point " + std::to_string(index) + " (it has " +
                        std::to_string(positionCount()) + ")");
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {0, 0, 0};
    return positions[static_cast<size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (const Vector3& p : positions) out.push_back(transform().TransformPoint(p));
    return out;
}

}  // namespace platform
