// An animation controller file.
#include "FuzzSupport.h"

#include "platform/anim/AnimatorController.h"

// Both the parse result and the error text are dropped: refused input is a pass.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    platform::AnimatorController::Parse(fuzz::Text(data, size), "anim/fuzz.json", error);
    return 0;
}
