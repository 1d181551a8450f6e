#pragma once
// The advertising SDK's start: initialised once with the application's identifier.
#include <string>

namespace platform {

class MobileAds {
public:
    // Records the identifier; loads fail until this has been called.
    static void Initialize(const std::string& applicationId);
    static bool initialized();
    static const std::string& applicationId();
};

}  // namespace platform
