// A language file ({"items": {...}}), mapped onto its records as the game does.
#include "FuzzSupport.h"

#include "economy/JsonHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game::JsonHelpers::Welcome welcome;
    std::string error;
    game::JsonHelpers::Welcome::FromJson(fuzz::Text(data, size), welcome, error);
    return 0;
}
