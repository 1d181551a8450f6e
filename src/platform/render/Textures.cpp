/*
 * Turns picture files and font glyph sheets into GL textures and keeps them in maps, so a later
 * request is a lookup. Pictures are keyed by path, fonts by name and glyph sheets by the address
 * of the atlas inside its font. A picture is uploaded once, while an atlas is uploaded again when
 * its version moves on. Failures are kept as well, as texture 0 or a null font. The GL textures
 * are deleted by Free, which needs the context that made them to be current.
 */
#include "platform/render/Textures.h"

#include "platform/core/Log.h"
#include "platform/data/DataDir.h"
#include "platform/render/Png.h"
#include "platform/ui/Sprite.h"

#include <cctype>
#include <filesystem>

namespace platform::render {

namespace {
constexpr const char* kDefaultFont = "DejaVuSans";
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu/";

// Letters, digits, dash and underscore only: with no slash or dot, the name cannot lead out of the
// font folders it is joined to.
bool PlainName(const std::string& n) {
    if (n.empty() || n.size() > 64) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return true;
}
}  // namespace

Textures::~Textures() = default;

GLuint Textures::Picture(const Sprite& sprite) {
    if (auto it = pictures_.find(sprite.path); it != pictures_.end()) return it->second;
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    std::string error;
    GLuint tex = 0;
    if (!ReadPng(sprite.path, w, h, pixels, error)) {
        Debug::LogError(error);
    } else {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Stored even when reading failed: the 0 stops the file being opened, and its error logged, on
    // every frame.
    pictures_[sprite.path] = tex;
    return tex;
}

Font* Textures::FontNamed(const std::string& requested) {
    const std::string name = requested.empty() ? kDefaultFont : requested;
    if (auto it = fonts_.find(name); it != fonts_.end()) return it->second.get();
    std::shared_ptr<Font> font;
    std::string error;
    if (PlainName(name)) {
        // A font shipped with the game wins over the system's copy.
        const std::string shipped = data::DataDir::Path() + "/fonts/" + name + ".ttf";
        // With an error code, exists reports a failed lookup as false instead of throwing.
        std::error_code ec;
        if (std::filesystem::exists(shipped, ec)) font = Font::Load(shipped, error);
        if (!font) font = Font::Load(kSystemFonts + name + ".ttf", error);
    }
    if (!font && name != kDefaultFont) {
        if (!warnedFont_) Debug::LogWarning("no font \"" + name + "\"; texts use " + kDefaultFont);
        warnedFont_ = true;
        // The inner call skips this branch because its name is the default, so the recursion is
        // one level deep. It also fills the default's entry, which is then shared under the
        // requested name, null included.
        Font* fallback = FontNamed(kDefaultFont);
        fonts_[name] = fonts_[kDefaultFont];
        return fallback;
    }
    if (!font) Debug::LogError("cannot load the default font: " + error);
    fonts_[name] = font;
    return font.get();
}

GLuint Textures::Atlas(const FontAtlas& atlas) {
    // Atlases live in their font's map and never move, so the address is the key.
    AtlasTexture& t = atlases_[&atlas];
    if (t.texture && t.version == atlas.version) return t.texture;
    if (!t.texture) glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    // Rows are one byte per pixel. Under GL's default alignment of 4, a row of 510 bytes would be
    // read as 512 and the glyphs would slant.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A new entry has width 0, so it allocates here; later versions of the same size only replace
    // the pixels.
    if (t.width != atlas.width || t.height != atlas.height) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.width, atlas.height, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels.data());
    }
    t.version = atlas.version;
    t.width = atlas.width;
    t.height = atlas.height;
    return t.texture;
}

// The atlas keys are addresses inside the fonts, so both maps are emptied together: a stale key
// could match a later font's atlas.
void Textures::Free() {
    for (auto& [k, t] : pictures_)
        if (t) glDeleteTextures(1, &t);
    for (auto& [k, t] : atlases_) glDeleteTextures(1, &t.texture);
    pictures_.clear();
    atlases_.clear();
    fonts_.clear();
}

}  // namespace platform::render
