// A scene file: read, checked, and when it passes, built into a fresh world
// that plays two frames (component creation runs data too).
#include "FuzzSupport.h"

#include "platform/scene/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Put("scenes/Fuzz.json", fuzz::Text(data, size));
    auto world = fuzz::FreshWorld();
    std::string error;
    if (!platform::SceneManager::LoadNow("Fuzz", error)) return 0;
    for (int i = 0; i < 2 && world->exitCode() == 0; ++i) world->Frame(1.f / 60.f);
    return 0;
}
