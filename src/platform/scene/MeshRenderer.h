#pragma once
// A visible primitive on an object: what templates declare so fighters, bows,
// arrows and the arena read as shapes. The renderer draws it in the object's
// space (position, rotation and scale of the transform); headless runs keep it
// as plain data that nothing draws. Inside a canvas it draws no shape: its
// dissolve and shine apply to the widgets at and below its object (banners).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class MeshRenderer : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Cylinder, Plane };

    // Which primitive.
    Shape shape = Shape::Box;
    // Box: edge lengths; Plane: x and z extents (y is ignored).
    Vector3 size{1, 1, 1};
    // Sphere, Capsule, Cylinder: radius.
    float radius = 0.5f;
    // Capsule, Cylinder: full height along local y (a capsule's includes its caps).
    float height = 2;
    // Offset of the primitive's centre from the object's origin, in its local space.
    Vector3 center{0, 0, 0};
    // Surface colour; alpha below 1 blends.
    Color color{1, 1, 1, 1};
    // Material factors, 0..1. dissolve: 0 whole, 1 gone. shine: position of a
    // highlight sweeping across the surface (0 and 1 show none).
    float dissolve = 0;
    float shine = 0;

    // Extents of the primitive in its own space before the transform (for
    // culling and tests): half sizes along x, y and z.
    Vector3 HalfExtents() const;
};

}  // namespace platform
