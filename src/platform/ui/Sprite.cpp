/*
 * Describes a PNG picture by its path and pixel size without decoding any pixels. LoadAsset reads
 * the first 24 bytes and hands them to ReadPngSize, which checks length, signature, header chunk
 * and size in that order. The first check to fail supplies the error text, and LoadAsset then
 * returns null.
 */
#include "platform/ui/Sprite.h"

#include <cstdint>
#include <fstream>

namespace platform {

bool Sprite::ReadPngSize(const std::string& bytes, int& width, int& height, std::string& error) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Plain char may be signed: uncast, 0x89 could read as -119 and never match the signature.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    auto be32 = [&](size_t i) {
        return (uint32_t(byte(i)) << 24) | (uint32_t(byte(i + 1)) << 16) | (uint32_t(byte(i + 2)) << 8) | uint32_t(byte(i + 3));
    };
    // Signature 8, chunk length 4, chunk type 4, width 4, height 4: the fixed offsets below rely
    // on these 24 bytes.
    if (bytes.size() < 24) {
        error = "not a PNG file (too short)";
        return false;
    }
    for (size_t i = 0; i < 8; ++i)
        if (byte(i) != kSignature[i]) {
            error = "not a PNG file (no PNG signature)";
            return false;
        }
    // The first chunk of every PNG is IHDR, 13 bytes long, starting with width and height.
    if (be32(8) != 13 || bytes.compare(12, 4, "IHDR") != 0) {
        error = "damaged PNG file (no IHDR header first)";
        return false;
    }
    const uint32_t w = be32(16), h = be32(20);
    // PNG limits each side to 2^31 - 1; zero is not a picture.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
        error = "damaged PNG file (size " + std::to_string(w) + "x" + std::to_string(h) + ")";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::shared_ptr<const Sprite> Sprite::LoadAsset(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open picture " + path;
        return nullptr;
    }
    std::string head(24, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut to what was read, so a short file fails the length check instead of passing on its zero
    // padding.
    head.resize(static_cast<size_t>(in.gcount()));
    auto sprite = std::make_shared<Sprite>();
    std::string why;
    if (!ReadPngSize(head, sprite->width, sprite->height, why)) {
        error = path + ": " + why;
        return nullptr;
    }
    sprite->path = path;
    return sprite;
}

}  // namespace platform
