/*
 * Records each event twice through Append, first in a list in memory and then as a line of the
 * events file, with the list and the warning flag both cleared by the world's reset hook.
 */
#include "platform/analytics/AnalyticsSink.h"

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/store/Prefs.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace platform {

namespace {
std::vector<AnalyticsSink::Event>& Sent() {
    static std::vector<AnalyticsSink::Event> events;
    return events;
}
bool warned = false;

[[maybe_unused]] const bool kReset = Engine::AddResetHook([] {
    Sent().clear();
    warned = false;
});

void Append(const AnalyticsSink::Event& e) {
    Sent().push_back(e);
    nlohmann::json line = {{"event", e.name}};
    if (!e.parameter.empty()) line["parameters"] = {{e.parameter, e.value}};
    std::error_code ec;
    // The error code overload does not throw; if the folder can't be made, opening the file fails
    // and the stream test below reports it.
    std::filesystem::create_directories(Prefs::Folder(), ec);
    std::ofstream out(AnalyticsSink::FilePath(), std::ios::app);
    out << line.dump() << '\n';
    // Flushed before the test, since a buffered write may not have failed yet.
    out.flush();
    if (!out && !warned) {
        warned = true;
        Debug::LogWarning("analytics: cannot write " + AnalyticsSink::FilePath());
    }
}
}  // namespace

void AnalyticsSink::LogEvent(const std::string& name) { Append({name, "", ""}); }

void AnalyticsSink::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    Append({name, parameter, value});
}

const std::vector<AnalyticsSink::Event>& AnalyticsSink::Events() { return Sent(); }

std::string AnalyticsSink::FilePath() { return (std::filesystem::path(Prefs::Folder()) / kFileName).string(); }

void AnalyticsSink::Clear() { Sent().clear(); }

}  // namespace platform
