#pragma once
// A JSON picture of the running world: every object (path, tag, layer, shown,
// world position and rotation) and every component's registered fields.
#include <string>

namespace platform {
class World;
}

namespace platform::data {

std::string DumpState(const World& world);

}  // namespace platform::data
