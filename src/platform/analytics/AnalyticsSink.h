#pragma once
// The analytics service as the game sees it: events of a name and at most one
// text parameter. Each event is appended at once as one JSON line to
// analytics.jsonl in the save folder (nothing is batched or retried), and kept
// in memory so tests can read what was sent. A failed write is logged once per
// world and the event is still kept in memory; the game never waits on it.
#include <string>
#include <vector>

namespace platform {

class AnalyticsSink {
public:
    // The service's predefined event and parameter names.
    static constexpr const char* kEventAppOpen = "app_open";
    static constexpr const char* kEventLevelStart = "level_start";
    static constexpr const char* kParameterLevelName = "level_name";
    static constexpr const char* kParameterValue = "value";
    // Name of the events file inside the save folder.
    static constexpr const char* kFileName = "analytics.jsonl";

    // One sent event; `parameter` is empty when the event has none.
    struct Event {
        std::string name;
        std::string parameter;
        std::string value;
        bool operator==(const Event&) const = default;
    };

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);

    // Events sent since the world was created, oldest first.
    static const std::vector<Event>& Events();
    // The events file of the open save folder.
    static std::string FilePath();
    // Forgets the events in memory (the file is left as it is).
    static void Clear();
};

}  // namespace platform
