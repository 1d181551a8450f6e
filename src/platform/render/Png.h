#pragma once
// PNG files: frames written out as screenshots, pictures read in for images.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::render {

// Writes `rgba` (width * height * 4 bytes, rows from the top down), making its folder.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);
// Reads a PNG as RGBA rows from the top down; false with a message.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);

}  // namespace platform::render
