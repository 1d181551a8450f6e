// The physics settings file (layers, the collision matrix, gravity).
#include "FuzzSupport.h"

#include "platform/physics/PhysicsSettings.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::PhysicsSettings s;
    std::string error;
    // Refused text is a pass, and s is read only once Parse has accepted it.
    if (!platform::PhysicsSettings::Parse(fuzz::Text(data, size), platform::PhysicsSettings::kFile, s, error)) return 0;
    // One infinite or NaN component would spread into whatever is computed from it.
    for (int i = 0; i < 3; ++i) fuzz::Require(std::isfinite(s.gravity[i]), "accepted gravity is finite");
    return 0;
}
