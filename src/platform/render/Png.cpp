/*
 * Converts between PNG files and tightly packed four-channel pixels through stb, whose code is
 * compiled into this source with static linkage so its symbols cannot clash with another copy.
 * Failures come back as false with a message.
 */
#include "platform/render/Png.h"

#include <filesystem>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform::render {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    // Widened before multiplying, so the product is not cut to int; stb reads that many bytes
    // without knowing the vector's size.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "cannot write " + path + ": the image is empty or its size does not match its pixels";
        return false;
    }
    std::error_code ec;
    const std::filesystem::path p(path);
    // With ec a failure to make the folder does not throw; it shows up as the failed write below.
    // A bare file name has no parent to make.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
    int channels = 0;
    // The final 4 makes stb deliver RGBA whatever the file holds; channels receives the file's own
    // count.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        error = "cannot read picture " + path + ": " + stbi_failure_reason();
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace platform::render
