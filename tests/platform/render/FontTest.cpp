// Text layout with DejaVu Sans: both alphabets the game speaks, the fallback
// for characters the font lacks, and where lines land in their rectangle.
#ifdef ARCHERY_HAS_RENDER  // built with the renderer (ARCHERY_WINDOW)
#include "platform/render/Font.h"
#include "platform/render/Textures.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace platform;
using namespace platform::render;

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    explicit Bounds(const std::vector<GlyphQuad>& q) {
        for (const GlyphQuad& g : q) {
            x0 = std::min(x0, g.x0);
            y0 = std::min(y0, g.y0);
            x1 = std::max(x1, g.x1);
            y1 = std::max(y1, g.y1);
        }
    }
};

class FontLayout : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        font = Font::Load(kFontPath, error);
        ASSERT_TRUE(font) << error;
    }
    // Sum of the atlas coverage under one glyph quad: 0 means an empty picture.
    int Ink(const GlyphQuad& q, int size) {
        const FontAtlas& a = font->Atlas(size);
        int sum = 0;
        const int x0 = static_cast<int>(q.s0 * a.width), x1 = static_cast<int>(q.s1 * a.width);
        const int y0 = static_cast<int>(q.t1 * a.height), y1 = static_cast<int>(q.t0 * a.height);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += a.pixels[static_cast<size_t>(y * a.width + x)];
        return sum;
    }
    std::shared_ptr<Font> font;
};

TEST_F(FontLayout, LatinAndCyrillicGlyphsHaveInkAndMissingOnesShowAQuestionMark) {
    const Rect r{0, 0, 1000, 100};
    for (const char* word : {"Archery", "Лучник", "Ёжик", "Ça"}) {
        const auto quads = font->Layout(word, 24, r, TextAnchor::UpperLeft);
        EXPECT_EQ(quads.size(), DecodeUtf8(word).size()) << word;
        for (const GlyphQuad& q : quads) EXPECT_GT(Ink(q, 24), 1000) << word;
    }
    // A CJK character is not in the font: it must not vanish, it reads "?".
    const auto missing = font->Layout("\xe5\xbc\x93", 24, r, TextAnchor::UpperLeft);
    const auto question = font->Layout("?", 24, r, TextAnchor::UpperLeft);
    ASSERT_EQ(missing.size(), 1u);
    ASSERT_EQ(question.size(), 1u);
    EXPECT_FLOAT_EQ(missing[0].s0, question[0].s0);
    EXPECT_FLOAT_EQ(missing[0].t0, question[0].t0);
}

// Characters beyond the usual alphabets ("●" in a coin counter) are added to
// the page when first shown, and a page that fills up is baked again larger
// with every glyph still where its quads say.
TEST_F(FontLayout, OtherCharactersTheFontHasAreAddedWhenFirstShown) {
    const Rect r{0, 0, 4000, 100};
    const FontAtlas& atlas = font->Atlas(24);
    const uint32_t before = atlas.version;
    const auto dot = font->Layout("\u25cf", 24, r, TextAnchor::UpperLeft);
    const auto question = font->Layout("?", 24, r, TextAnchor::UpperLeft);
    ASSERT_EQ(dot.size(), 1u);
    EXPECT_NE(dot[0].s0, question[0].s0);
    EXPECT_GT(Ink(dot[0], 24), 1000);
    EXPECT_GT(atlas.version, before);
    // Shown again it is not added again.
    const uint32_t after = atlas.version;
    font->Layout("\u25cf\u25cf", 24, r, TextAnchor::UpperLeft);
    EXPECT_EQ(atlas.version, after);

    // Hundreds of symbols at a large size outgrow the page: every quad still finds its ink.
    std::string many;
    for (uint32_t cp = 0x2190; cp < 0x2800; ++cp) {  // arrows, operators, shapes, symbols, dingbats
        many += static_cast<char>(0xE0 | (cp >> 12));
        many += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        many += static_cast<char>(0x80 | (cp & 0x3F));
    }
    const int width = font->Atlas(96).width;
    const auto quads = font->Layout(many, 96, Rect{0, 0, 1e6f, 200}, TextAnchor::UpperLeft);
    EXPECT_GT(font->Atlas(96).width, width);
    int inked = 0;
    for (const GlyphQuad& q : quads) inked += Ink(q, 96) > 0;
    EXPECT_EQ(inked, static_cast<int>(quads.size()));
    EXPECT_GT(quads.size(), 300u);
}

TEST_F(FontLayout, AlignmentPlacesTheTextInsideItsRectangle) {
    const Rect r{100, 200, 400, 120};
    struct Case {
        TextAnchor anchor;
        int column, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
    };
    for (const Case& c : {Case{TextAnchor::UpperLeft, 0, 0}, Case{TextAnchor::MiddleCenter, 1, 1},
                          Case{TextAnchor::LowerRight, 2, 2}, Case{TextAnchor::UpperCenter, 1, 0},
                          Case{TextAnchor::MiddleRight, 2, 1}, Case{TextAnchor::LowerLeft, 0, 2}}) {
        const Bounds b(font->Layout("Level - 1", 30, r, c.anchor));
        SCOPED_TRACE(static_cast<int>(c.anchor));
        EXPECT_GE(b.x0, r.xMin() - 1);
        EXPECT_LE(b.x1, r.xMax() + 1);
        EXPECT_GE(b.y0, r.yMin() - 1);
        EXPECT_LE(b.y1, r.yMax() + 1);
        const float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
        if (c.column == 0) {
            EXPECT_NEAR(b.x0, r.xMin(), 4);
        }
        if (c.column == 1) {
            EXPECT_NEAR(cx, r.center().x, 3);
        }
        if (c.column == 2) {
            EXPECT_NEAR(b.x1, r.xMax(), 4);
        }
        if (c.row == 0) {
            EXPECT_NEAR(b.y1, r.yMax(), 10);
        }
        if (c.row == 1) {
            EXPECT_NEAR(cy, r.center().y, 8);
        }
        if (c.row == 2) {
            EXPECT_NEAR(b.y0, r.yMin(), 10);
        }
    }
}

TEST_F(FontLayout, LinesBreakAtNewlinesAndBetweenWordsThatOverflow) {
    const Rect wide{0, 0, 2000, 300};
    const auto one = font->Layout("Kill Him", 20, wide, TextAnchor::UpperLeft);
    const auto two = font->Layout("Kill\nHim", 20, wide, TextAnchor::UpperLeft);
    ASSERT_EQ(two.size(), one.size());  // a space draws nothing either way
    // "H" starts the second line: at the left edge, one line lower.
    EXPECT_NEAR(two[4].x0, two[0].x0, 3);
    EXPECT_LT(two[4].y1, two[0].y0);

    const float width = font->LineWidth("Kill Him", 20);
    const Rect narrow{0, 0, width * 0.7f, 300};
    const auto wrapped = font->Layout("Kill Him", 20, narrow, TextAnchor::UpperLeft);
    ASSERT_EQ(wrapped.size(), two.size());
    EXPECT_LT(wrapped[4].y1, wrapped[0].y0);
    // One long word never breaks inside.
    const auto word = font->Layout("Headshot", 20, narrow, TextAnchor::UpperLeft);
    const Bounds b(word);
    EXPECT_GT(b.y0, 300 - 30);
}

TEST_F(FontLayout, SizeScalesTheTextAndPicksTheAtlasForThePixelsShown) {
    const Rect r{0, 0, 1000, 1000};
    const Bounds small(font->Layout("Coins", 16, r, TextAnchor::LowerLeft));
    const Bounds big(font->Layout("Coins", 48, r, TextAnchor::LowerLeft));
    EXPECT_NEAR((big.x1 - big.x0) / (small.x1 - small.x0), 3.f, 0.25f);
    // The same 16-unit text shown three times larger comes from the 48-pixel atlas
    // but keeps its size in its own units.
    const auto scaled = font->Layout("Coins", 16, r, TextAnchor::LowerLeft, 3.f);
    const Bounds s(scaled);
    EXPECT_NEAR(s.x1 - s.x0, small.x1 - small.x0, 1.5f);
    const FontAtlas& sharp = font->Atlas(Font::AtlasSizeFor(48));
    const float atlasPixels = (scaled[0].s1 - scaled[0].s0) * static_cast<float>(sharp.width);
    EXPECT_NEAR(atlasPixels, 3.f * (scaled[0].x1 - scaled[0].x0), 2.f);
    EXPECT_GT(Ink(scaled[0], Font::AtlasSizeFor(48)), 0);
}

TEST(Utf8, MalformedBytesReadAsReplacementCharacters) {
    EXPECT_EQ(DecodeUtf8("A\xD0\x91"), (std::vector<uint32_t>{'A', 0x411}));
    EXPECT_EQ(DecodeUtf8("\xD0"), (std::vector<uint32_t>{0xFFFD}));              // cut short
    EXPECT_EQ(DecodeUtf8("\xD0Z"), (std::vector<uint32_t>{0xFFFD, 'Z'}));        // bad continuation
    EXPECT_EQ(DecodeUtf8("\xFF" "b"), (std::vector<uint32_t>{0xFFFD, 'b'}));     // never a lead byte
}

TEST(FontFile, MissingOrNonFontFilesAreReported) {
    std::string error;
    EXPECT_FALSE(Font::Load("/nonexistent/font.ttf", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    EXPECT_FALSE(Font::Load(ARCHERY_SOURCE_DATA "/scenes/Init.json", error));
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}

}  // namespace

// Font names come from scene data: they pick a face, never a path.
TEST(FontNames, NamesPickAFaceAndAnythingElseFallsBackToTheDefault) {
    testing_support::TestWorld w;  // the data folder, and a log to read
    Textures textures;
    Font* regular = textures.FontNamed("");
    ASSERT_TRUE(regular);
    EXPECT_EQ(textures.FontNamed("DejaVuSans"), regular);
    Font* bold = textures.FontNamed("DejaVuSans-Bold");
    ASSERT_TRUE(bold);
    EXPECT_NE(bold, regular);
    EXPECT_NE(bold->LineWidth("Headshot", 30), regular->LineWidth("Headshot", 30));
    for (const char* bad : {"../../../usr/share/fonts/truetype/dejavu/DejaVuSans-Bold", "/etc/passwd", "NoSuchFont",
                            "DejaVuSans-Bold.ttf"})
        EXPECT_EQ(textures.FontNamed(bad), regular) << bad;
    EXPECT_TRUE(w.Logged("texts use DejaVuSans"));
}
#endif
