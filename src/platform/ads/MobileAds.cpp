/*
 * Remembers for the whole process that the SDK was started and with which identifier; an engine
 * reset forgets both, so Initialize must then be called again before loading.
 */
#include "platform/ads/MobileAds.h"

#include "platform/scene/Engine.h"

namespace platform {

namespace {
bool gInitialized = false;
std::string gApplicationId;
[[maybe_unused]] const bool kReset = Engine::AddResetHook([] {
    gInitialized = false;
    gApplicationId.clear();
});
}  // namespace

void MobileAds::Initialize(const std::string& applicationId) {
    gInitialized = true;
    gApplicationId = applicationId;
}
bool MobileAds::initialized() { return gInitialized; }
const std::string& MobileAds::applicationId() { return gApplicationId; }

}  // namespace platform
