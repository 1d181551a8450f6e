#pragma once
// Writes RGBA pixels as a PNG file, making its folder.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::render {

// `rgba` holds width * height * 4 bytes, rows from the top down.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace platform::render
