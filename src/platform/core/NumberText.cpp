/*
 * Turns floating-point values into short round-trip text and parses whole strings as floats, with
 * one of two implementations picked at compile time.
 */
#include "platform/core/NumberText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace platform {

#ifdef __EMSCRIPTEN__

namespace {
template <class T>
std::string Shortest(T v, T (*read)(const char*, char**)) {
    char buf[40];
    // Stops at the first precision that reads back equal: 0.5 needs one digit, 0.25 two. Seventeen
    // digits suffice for any finite double; a nan never compares equal, so it takes every pass and
    // keeps the last text.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (read(buf, nullptr) == v) break;
    }
    return buf;
}
}  // namespace

std::string ShortestText(float v) { return Shortest<float>(v, std::strtof); }
std::string ShortestText(double v) { return Shortest<double>(v, std::strtod); }

bool ParseFloat(std::string_view text, float& out) {
    if (text.empty() || text.size() > 64) return false;
    const char c = text.front();
    // strtof would skip leading spaces and accept '+', so the first character is checked here.
    if (c != '-' && c != '.' && c != 'i' && c != 'I' && c != 'n' && c != 'N' && (c < '0' || c > '9')) return false;
    if (text.find_first_of("xX") != std::string_view::npos) return false;
    // strtof needs a terminating null, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const float v = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    out = v;
    return true;
}

#else

namespace {
template <class T>
std::string Shortest(T v) {
    char buf[40];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ec == std::errc() ? end : buf);
}
}  // namespace

std::string ShortestText(float v) { return Shortest(v); }
std::string ShortestText(double v) { return Shortest(v); }

bool ParseFloat(std::string_view text, float& out) {
    float v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Trailing characters fail the parse, and `out` is left untouched on failure.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
}

#endif

}  // namespace platform
