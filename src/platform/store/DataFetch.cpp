/*
 * Keeps one process-wide address, set from the options at each reset; while it is empty, the data
 * folder's path serves instead.
 */
#include "platform/store/DataFetch.h"

#include "platform/data/DataDir.h"
#include "platform/scene/Engine.h"

namespace platform {

namespace {
std::string gUrl;
[[maybe_unused]] const bool kReset = Engine::AddResetHook([] { gUrl = Engine::Options().dataUrl; });
}  // namespace

std::string DataFetch::Base() { return gUrl.empty() ? data::DataDir::Path() : gUrl; }

void DataFetch::SetUrl(const std::string& url) { gUrl = url; }

}  // namespace platform
