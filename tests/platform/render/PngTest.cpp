// PNG files: what is written reads back pixel for pixel, rows from the top.
#ifdef ARCHERY_HAS_RENDER  // built with the renderer (ARCHERY_WINDOW)
#include "platform/render/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;
using namespace platform::render;

namespace {

TEST(PngFiles, WrittenPixelsReadBackInTheSameOrder) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("archery-png-" + std::to_string(rd()));
    const std::string path = (dir / "deep" / "shot.png").string();  // the folder is made
    const int w = 3, h = 2;
    std::vector<uint8_t> rgba(w * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 11 + 3);
    std::string error;
    ASSERT_TRUE(WritePng(path, w, h, rgba, error)) << error;
    int rw = 0, rh = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadPng(path, rw, rh, back, error)) << error;
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(back, rgba);

    // A size that does not match the pixels, or a file that is not a PNG, is refused with a message.
    EXPECT_FALSE(WritePng(path, 4, 2, rgba, error));
    EXPECT_NE(error.find("does not match"), std::string::npos);
    EXPECT_FALSE(ReadPng(ARCHERY_SOURCE_DATA "/scenes/Init.json", rw, rh, back, error));
    EXPECT_NE(error.find("Init.json"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
#endif
