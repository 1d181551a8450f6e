#pragma once
// Diagnostics: one line per call to standard error. Tests install a sink to read them.
#include <functional>
#include <string>

namespace platform {

class Debug {
public:
    using Sink = std::function<void(const std::string&)>;

    // Writes one diagnostic line (to standard error unless a sink is installed).
    static void Log(const std::string& text);
    // Same channel, prefixed "warning: ".
    static void LogWarning(const std::string& text);
    // Same channel, prefixed "error: ".
    static void LogError(const std::string& text);
    // Routes every line to `sink` instead of standard error; an empty sink restores stderr.
    static void SetSink(Sink sink);
    // Suppresses standard error output (headless benchmarks); sinks still receive lines.
    static void SetQuiet(bool quiet);
};

}  // namespace platform
