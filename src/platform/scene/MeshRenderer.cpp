/*
 * Registers the primitive's shape names and fields, and computes its half sizes from just the
 * fields its shape uses.
 */
#include "platform/scene/MeshRenderer.h"

#include "platform/data/Registry.h"

#include <algorithm>

namespace platform {

using Shape = MeshRenderer::Shape;
ARCHERY_ENUM(MeshRenderer::Shape,
             {{"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4}});

ARCHERY_KIND(MeshRenderer) {
    kind.Field("shape", &MeshRenderer::shape)
        .Field("size", &MeshRenderer::size)
        .Field("radius", &MeshRenderer::radius)
        .Field("height", &MeshRenderer::height)
        .Field("center", &MeshRenderer::center)
        .Field("color", &MeshRenderer::color)
        .Field("dissolve", &MeshRenderer::dissolve)
        .Field("shine", &MeshRenderer::shine);
}

// Ignores center and the transform's scale. With radius 0.5 and height 0.6, a capsule gives y =
// max(0.3, 0.5) = 0.5, while a cylinder gives 0.3.
Vector3 MeshRenderer::HalfExtents() const {
    switch (shape) {
        case Shape::Box: return size * 0.5f;
        case Shape::Sphere: return Vector3(radius);
        // A capsule never gets shorter than its two caps.
        case Shape::Capsule: return {radius, std::max(height * 0.5f, radius), radius};
        case Shape::Cylinder: return {radius, height * 0.5f, radius};
        case Shape::Plane: return {size.x * 0.5f, 0, size.z * 0.5f};
    }
    // Reached only when shape holds a value outside the enum; it is then measured as a box.
    return size * 0.5f;
}

}  // namespace platform
