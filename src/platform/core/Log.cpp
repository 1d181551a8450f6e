#include "platform/core/Log.h"

#include <cstdio>

namespace platform {
namespace {
Debug::Sink& CurrentSink() {
    static Debug::Sink sink;
    return sink;
}
bool& Quiet() {
    static bool quiet = false;
    return quiet;
}
}  // namespace

void Debug::Log(const std::string& text) {
    if (auto& sink = CurrentSink()) {
        sink(text);
        return;
    }
    if (!Quiet()) std::fprintf(stderr, "%s\n", text.c_str());
}

void Debug::LogWarning(const std::string& text) { Log("warning: " + text); }
void Debug::LogError(const std::string& text) { Log("error: " + text); }
void Debug::SetSink(Sink sink) { CurrentSink() = std::move(sink); }
void Debug::SetQuiet(bool quiet) { Quiet() = quiet; }

}  // namespace platform
