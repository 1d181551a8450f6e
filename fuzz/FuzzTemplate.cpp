// A template file: checked when first referred to, then instantiated into a
// fresh world that plays two frames. It may name itself ("@templates/fuzz").
#include "FuzzSupport.h"

#include "platform/data/Template.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Put("templates/fuzz.json", fuzz::Text(data, size));
    auto world = fuzz::FreshWorld();
    platform::Template t;
    std::string error;
    if (!platform::data::LoadTemplate("@templates/fuzz", t, error)) return 0;
    platform::Instantiate(t);
    for (int i = 0; i < 2 && world->exitCode() == 0; ++i) world->Frame(1.f / 60.f);
    return 0;
}
