#pragma once
// Numbers as locale-free text in their shortest round-trip form. The standard
// library's floating-point to_chars/from_chars do the work; the browser
// toolchain's library lacks them, and there a printf/strtof loop gives the
// same round trip.
#include <string>
#include <string_view>

namespace platform {

// The shortest decimal text that reads back to exactly `v` ("1", "0.5", "1e+30").
std::string ShortestText(float v);
std::string ShortestText(double v);
// Reads all of `text` as a float, in from_chars' general format (no spaces,
// no '+', no hex); false when any of it is not part of the number.
bool ParseFloat(std::string_view text, float& out);

}  // namespace platform
