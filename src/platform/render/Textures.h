#pragma once
// GL textures of pictures (PNG files of the data folder) and of font atlases,
// made on first use and kept until the renderer goes (render/ internal).
#include "platform/render/Font.h"
#include "platform/render/GlApi.h"

#include <map>
#include <memory>
#include <string>

namespace platform {
class Sprite;
}

namespace platform::render {

class Textures {
public:
    ~Textures();
    // The picture's texture; 0 when its file cannot be read (logged once).
    GLuint Picture(const Sprite& sprite);
    // A font by name ("DejaVuSans", "DejaVuSans-Bold"; empty: the default).
    // Names are looked up as <data>/fonts/NAME.ttf, then among the system's
    // DejaVu fonts; a name that is not a plain file name, or that is not
    // found, gets the default font (logged once).
    Font* FontNamed(const std::string& name);
    // The texture of one of a font's atlases.
    GLuint Atlas(const FontAtlas& atlas);
    void Free();

private:
    std::map<std::string, GLuint> pictures_;
    std::map<std::string, std::shared_ptr<Font>> fonts_;
    struct AtlasTexture {
        GLuint texture = 0;
        uint32_t version = 0;
        int width = 0, height = 0;
    };
    std::map<const FontAtlas*, AtlasTexture> atlases_;
    bool warnedFont_ = false;
};

}  // namespace platform::render
