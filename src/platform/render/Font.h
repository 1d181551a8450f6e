#pragma once
// TrueType text for the interface: glyph atlases baked at the pixel sizes the
// labels ask for (Latin, Latin-1, Latin Extended-A, Greek and Cyrillic up
// front, any other character the font has when first shown), and the layout
// of a label's lines inside its rectangle. No GL here: the renderer
// uploads the atlases, tests check the layout.
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::render {

// One glyph quad of a laid-out text, in the text's own space (y up).
struct GlyphQuad {
    float x0, y0, x1, y1;  // corners
    float s0, t0, s1, t1;  // atlas coordinates, t0 at y0
};

struct FontAtlas {
    int pixelSize = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // coverage, one byte a pixel, rows from the top
    struct Glyph {
        float x0, y0, x1, y1;  // box around the pen on the baseline, y up, pixels
        float s0, t0, s1, t1;
        float advance;
    };
    std::map<uint32_t, Glyph> glyphs;
    float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
    // Grows by one whenever glyphs are added (the renderer uploads the page again).
    uint32_t version = 0;
};

class Font {
public:
    // Reads a .ttf file; null with a message when it is missing or not a font.
    static std::shared_ptr<Font> Load(const std::string& path, std::string& error);
    ~Font();

    // The atlas of one pixel size (baked on first use; sizes are clamped to 4..160).
    const FontAtlas& Atlas(int pixelSize);
    // The pixel size an atlas is baked at for text shown `pixels` high.
    static int AtlasSizeFor(float pixels);

    // Lays out UTF-8 text `size` units per line inside `rect` at `alignment`,
    // breaking at "\n" and, when a line is wider than the rectangle, between words.
    // Characters the font lacks show as "?". Quads come out in reading order.
    // `pixelScale` is screen pixels per unit: the glyphs come from the atlas of
    // AtlasSizeFor(size * pixelScale).
    std::vector<GlyphQuad> Layout(const std::string& text, float size, const Rect& rect, TextAnchor alignment,
                                  float pixelScale = 1);
    // Width of one line of text at `size` units.
    float LineWidth(const std::string& line, float size, float pixelScale = 1);

private:
    Font() = default;
    FontAtlas& MutableAtlas(int pixelSize);
    // The glyph of `cp`, added to the atlas if the font has it; else the "?" glyph.
    const FontAtlas::Glyph* GlyphFor(FontAtlas& atlas, uint32_t cp);
    float Width(FontAtlas& atlas, const std::vector<uint32_t>& cps, size_t from, size_t to, float k);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::map<int, FontAtlas> atlases_;
};

// Decodes UTF-8 into code points; a malformed byte reads as U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace platform::render
