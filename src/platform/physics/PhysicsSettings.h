#pragma once
// The physics settings file (data/settings/physics.json): layer names, the
// layer pairs that do not collide, gravity and the solver's iterations a step.
// Without a file every layer collides with every other, gravity is
// (0, -9.81, 0) and the solver makes 10 iterations (Bullet's own default).
#include "platform/core/Math.h"

#include <array>
#include <cstdint>
#include <string>

namespace platform {

struct PhysicsSettings {
    static constexpr int kLayers = 32;
    static constexpr int kMaxSolverIterations = 100;
    static constexpr const char* kFile = "settings/physics.json";

    Vector3 gravity{0, -9.81f, 0};
    // Passes of the contact and joint solver in each step: fewer cost less, more
    // hold joints and stacks stiffer.
    int solverIterations = 10;
    std::array<std::string, kLayers> layerNames;
    // Bit b of collides[a] is set when layers a and b collide; always symmetric.
    std::array<uint32_t, kLayers> collides;

    PhysicsSettings();
    bool Collide(int a, int b) const { return (collides[a & 31] >> (b & 31)) & 1u; }
    int Layer(const std::string& name) const;

    // Reads settings JSON; false with a message naming the file and the field.
    static bool Parse(const std::string& text, const std::string& file, PhysicsSettings& out, std::string& error);
    // Reads the data folder's file; a missing file gives the defaults.
    static bool Load(PhysicsSettings& out, std::string& error);
};

}  // namespace platform
