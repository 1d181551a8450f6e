// A catalogue file, read as the bow list and as the skin list (each refers to
// templates and pictures of the data folder).
#include "FuzzSupport.h"

#include "economy/SkinSO.h"
#include "economy/WeaponSO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Put("catalogue/fuzz.json", fuzz::Text(data, size));
    auto world = fuzz::FreshWorld();
    const std::string path = fuzz::DataDir() + "/catalogue/fuzz.json";
    std::string error;
    game::WeaponSO::LoadAsset(path, error);
    game::SkinSO::LoadAsset(path, error);
    return 0;
}
