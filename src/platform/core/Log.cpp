/*
 * Sends each diagnostic line to the installed sink, or else to a standard stream unless quiet is
 * set.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace platform {
namespace {
Debug::Sink& CurrentSink() {
    // Built on first use, so logging from a static initialiser finds it ready.
    static Debug::Sink sink;
    return sink;
}
bool& Quiet() {
    static bool quiet = false;
    return quiet;
}
}  // namespace

void Debug::Log(const std::string& text) {
    // An empty std::function tests false, so clearing the sink falls through to the stream.
    if (auto& sink = CurrentSink()) {
        sink(text);
        return;
    }
    if (Quiet()) return;
#ifdef __EMSCRIPTEN__
    // A page's console shows stderr as errors: plain notes go to stdout there.
    const bool note = text.rfind("warning: ", 0) != 0 && text.rfind("error: ", 0) != 0;
    std::fprintf(note ? stdout : stderr, "%s\n", text.c_str());
#else
    std::fprintf(stderr, "%s\n", text.c_str());
#endif
}

void Debug::LogWarning(const std::string& text) { Log("warning: " + text); }
void Debug::LogError(const std::string& text) { Log("error: " + text); }
void Debug::SetSink(Sink sink) { CurrentSink() = std::move(sink); }
void Debug::SetQuiet(bool quiet) { Quiet() = quiet; }

}  // namespace platform
