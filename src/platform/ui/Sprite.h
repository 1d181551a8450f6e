#pragma once
// A picture for images: a PNG file of the data folder ("@ui/heart.png"). The
// model keeps its path and pixel size; the renderer reads the pixels itself.
#include "platform/data/Asset.h"

#include <memory>
#include <string>

namespace platform {

class Sprite : public data::Asset {
public:
    // File path inside the data folder, as resolved at load.
    std::string path;
    // Size in pixels, from the file's header.
    int width = 0;
    int height = 0;

    // Asset loader: reads the PNG header; an error for a missing or non-PNG file.
    static std::shared_ptr<const Sprite> LoadAsset(const std::string& path, std::string& error);
    // Reads width and height from the first bytes of a PNG file (signature and IHDR chunk).
    static bool ReadPngSize(const std::string& bytes, int& width, int& height, std::string& error);
};

}  // namespace platform
