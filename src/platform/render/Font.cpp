/*
 * Turns UTF-8 text into textured quads, using stb_truetype to read the font and pack its glyphs.
 * Layout and LineWidth choose a pixel size with AtlasSizeFor, take that atlas from MutableAtlas,
 * which bakes it on first use, and look characters up through GlyphFor. A lookup can add a glyph
 * to the page or bake the whole page again at a larger size, which moves texture coordinates and
 * raises the atlas version. Atlases and packers are two maps keyed by the same pixel size, and
 * both last as long as the Font.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace platform::render {

namespace {
// The scripts the game's two languages need, and their punctuation.
struct Range {
    uint32_t first, count;
};
// Bake walks this table twice, once to pack and once to store, and the order of the rows fixes
// where a character's result lies: ASCII takes slots 0 to 94, Latin-1 starts at 95. The rows add
// up to 499 characters.
constexpr Range kRanges[] = {
    {32, 95},      // ASCII
    {160, 96},     // Latin-1
    {256, 128},    // Latin Extended-A
    {0x391, 57},   // Greek
    {0x400, 96},   // Cyrillic
    {0x2010, 24},  // dashes, quotes, ellipsis
    {0x20AC, 1},   // euro
    {0x20BD, 1},   // rouble
    {0x2116, 1},   // numero
};
// Lies in the ASCII row above, so it is baked up front wherever the font has it.
constexpr uint32_t kMissing = '?';
}  // namespace

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        // The high bits of the first byte give the length: 0xD0 >> 5 is 6, so two bytes. A
        // continuation byte (0x80 to 0xBF) or 0xF8 and above matches nothing and gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the text counts as malformed too, which keeps the loop
        // below from reading past it.
        if (len == 0 || i + static_cast<size_t>(len) > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            if ((s[i + static_cast<size_t>(k)] & 0xC0) != 0x80) ok = false;
            // Six bits come from each further byte: D0 96 starts as 0x10 and becomes (0x10 << 6) |
            // 0x16 = 0x416.
            cp = (cp << 6) | (s[i + static_cast<size_t>(k)] & 0x3Fu);
        }
        if (!ok) {
            // Skips the first byte alone, since the next may begin a good character: C3 41 reads
            // as U+FFFD, then "A".
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

struct Font::Impl {
    // `info` keeps a pointer into these bytes and packing reads them again, so they must not
    // change or move once the font is loaded.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    // Each atlas keeps its packer open, so a character outside the usual
    // ranges (a "●" in a label) is added to it when first shown.
    struct Packer {
        // Holds a raw pointer to the atlas's pixels while open, so that vector must not be
        // reallocated except by Bake, which opens a new context.
        stbtt_pack_context context{};
        bool open = false;
        std::vector<uint32_t> extras;  // characters added on demand, for a re-bake
        std::set<uint32_t> lacking;    // characters the font does not have
    };
    std::map<int, Packer> packers;

    // The atlases are destroyed before this, being declared after impl_. Ending a packer frees its
    // own bookkeeping and does not touch their pixels.
    ~Impl() {
        for (auto& [size, p] : packers)
            if (p.open) stbtt_PackEnd(&p.context);
    }

    void Store(FontAtlas& a, uint32_t cp, const stbtt_packedchar& pc) {
        FontAtlas::Glyph g;
        g.x0 = pc.xoff;
        g.x1 = pc.xoff2;
        g.y0 = -pc.yoff2;  // stb measures y downward from the baseline
        g.y1 = -pc.yoff;
        g.s0 = static_cast<float>(pc.x0) / static_cast<float>(a.width);
        g.s1 = static_cast<float>(pc.x1) / static_cast<float>(a.width);
        // Rows count from the top of the page while y0 is the glyph's bottom edge, so t0 takes the
        // larger row, y1.
        g.t0 = static_cast<float>(pc.y1) / static_cast<float>(a.height);
        g.t1 = static_cast<float>(pc.y0) / static_cast<float>(a.height);
        g.advance = pc.xadvance;
        a.glyphs[cp] = g;
    }

    // Packs the usual ranges and the extras into the smallest page from `side` up.
    void Bake(FontAtlas& a, int side) {
        Packer& pk = packers[a.pixelSize];
        // Ended before PackBegin overwrites the context, or the memory it holds would leak.
        if (pk.open) stbtt_PackEnd(&pk.context);
        pk.open = false;
        std::vector<stbtt_pack_range> ranges;
        // stb takes the code points as an int array and keeps just a pointer to it in the range,
        // so this copy has to outlive the packing.
        std::vector<int> extraPoints(pk.extras.begin(), pk.extras.end());
        size_t total = extraPoints.size();
        for (const Range& r : kRanges) total += r.count;
        // One slot per character: the table's rows in order, then the extras. `at` follows that
        // order in both passes below.
        std::vector<stbtt_packedchar> packed(total);
        for (;; side *= 2) {
            a.width = a.height = side;
            // A try that ran out of room has already drawn some glyphs, so the next starts on a
            // blank page.
            a.pixels.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
            // Stride 0 means rows without gaps; the 1 is a pixel of padding that keeps
            // neighbouring glyphs from bleeding into each other.
            if (!stbtt_PackBegin(&pk.context, a.pixels.data(), side, side, 0, 1, nullptr)) return;
            pk.open = true;
            ranges.clear();
            size_t at = 0;
            for (const Range& r : kRanges) {
                stbtt_pack_range pr{};
                pr.font_size = static_cast<float>(a.pixelSize);
                pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
                pr.num_chars = static_cast<int>(r.count);
                pr.chardata_for_range = packed.data() + at;
                ranges.push_back(pr);
                at += r.count;
            }
            if (!extraPoints.empty()) {
                stbtt_pack_range pr{};
                pr.font_size = static_cast<float>(a.pixelSize);
                pr.array_of_unicode_codepoints = extraPoints.data();
                pr.num_chars = static_cast<int>(extraPoints.size());
                pr.chardata_for_range = packed.data() + at;
                ranges.push_back(pr);
            }
            // Leaving the loop keeps the packer open, which GlyphFor needs to add characters
            // later. From 4096 up the page is kept even if not everything fitted.
            if (stbtt_PackFontRanges(&pk.context, bytes.data(), 0, ranges.data(), static_cast<int>(ranges.size())) ||
                side >= 4096)
                break;
            stbtt_PackEnd(&pk.context);
            pk.open = false;
        }
        // The old entries point into the old page. Any Glyph pointer taken before this is invalid
        // afterwards.
        a.glyphs.clear();
        size_t at = 0;
        for (const Range& r : kRanges) {
            for (uint32_t i = 0; i < r.count; ++i)
                // A code point the font lacks maps to glyph 0; leave it out so it falls back to "?".
                if (stbtt_FindGlyphIndex(&info, static_cast<int>(r.first + i)) != 0) Store(a, r.first + i, packed[at + i]);
            at += r.count;
        }
        // No font lookup here: GlyphFor adds a character to the extras after finding it in the
        // font.
        for (size_t i = 0; i < pk.extras.size(); ++i) Store(a, pk.extras[i], packed[at + i]);
        ++a.version;
    }
};

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the font " + path;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file is turned away first, because the offset lookup reads header bytes. Index 0 is
    // the first font when the file is a collection.
    const int offset = impl->bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, impl->bytes.data(), offset)) {
        error = path + " is not a TrueType font";
        return nullptr;
    }
    // The constructor is private, so make_shared cannot call it.
    std::shared_ptr<Font> f(new Font());
    f->impl_ = std::move(impl);
    return f;
}

int Font::AtlasSizeFor(float pixels) {
    // Written as a negation so that NaN ends here as well as zero and negative sizes.
    if (!(pixels > 0)) return 4;
    // Small sizes exactly (crisp labels); larger ones in steps of 8 so a
    // scaling panel does not bake a new atlas every frame.
    const int p = static_cast<int>(std::lround(std::min(pixels, 1000.f)));
    if (p <= 32) return std::clamp(p, 4, 32);
    // Rounds up: 33 gives 40 / 8 * 8 = 40, 40 stays 40 and 41 gives 48. Layout then scales the
    // glyphs by size / pixelSize.
    return std::min(160, (p + 7) / 8 * 8);
}

const FontAtlas& Font::Atlas(int pixelSize) { return MutableAtlas(pixelSize); }

FontAtlas& Font::MutableAtlas(int pixelSize) {
    // Clamped before the lookup, so sizes out of range share the atlas at the limit.
    pixelSize = std::clamp(pixelSize, 4, 160);
    if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return it->second;
    // References into a std::map survive later insertions, so callers may hold this one while
    // other sizes are baked.
    FontAtlas& a = atlases_[pixelSize];
    a.pixelSize = pixelSize;
    // Scales font units so that ascent minus descent spans pixelSize.
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    a.ascent = static_cast<float>(ascent) * scale;
    a.descent = static_cast<float>(descent) * scale;
    a.lineGap = static_cast<float>(gap) * scale;
    impl_->Bake(a, 256);
    return a;
}

// Tries the baked glyphs, then the font, then "?". The pointer it returns lasts until the next
// call that has to bake the page again.
const FontAtlas::Glyph* Font::GlyphFor(FontAtlas& a, uint32_t cp) {
    if (auto it = a.glyphs.find(cp); it != a.glyphs.end()) return &it->second;
    Impl::Packer& pk = impl_->packers[a.pixelSize];
    if (!pk.lacking.count(cp)) {
        if (stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) == 0) {
            // Remembered so the font is not searched again each time the character is shown.
            pk.lacking.insert(cp);
        } else {
            stbtt_packedchar pc{};
            if (pk.open &&
                stbtt_PackFontRange(&pk.context, impl_->bytes.data(), 0, static_cast<float>(a.pixelSize),
                                    static_cast<int>(cp), 1, &pc)) {
                pk.extras.push_back(cp);
                impl_->Store(a, cp, pc);
                ++a.version;
            } else {
                // The page is full: bake everything again on a larger one.
                pk.extras.push_back(cp);
                // `cp` is already among the extras, so this bake includes it. Glyph pointers from
                // earlier calls go stale here.
                impl_->Bake(a, a.width * 2);
            }
            if (auto it = a.glyphs.find(cp); it != a.glyphs.end()) return &it->second;
        }
    }
    auto it = a.glyphs.find(kMissing);
    // Null when the font lacks even "?"; callers then skip the character without moving the pen.
    return it == a.glyphs.end() ? nullptr : &it->second;
}

// Sums the advances of [from, to). `k` turns atlas pixels into text units: size 20 from a 40-pixel
// atlas gives 0.5.
float Font::Width(FontAtlas& a, const std::vector<uint32_t>& cps, size_t from, size_t to, float k) {
    float w = 0;
    for (size_t i = from; i < to; ++i)
        if (const FontAtlas::Glyph* g = GlyphFor(a, cps[i])) w += g->advance * k;
    return w;
}

float Font::LineWidth(const std::string& line, float size, float pixelScale) {
    FontAtlas& a = MutableAtlas(AtlasSizeFor(size * pixelScale));
    const std::vector<uint32_t> cps = DecodeUtf8(line);
    return Width(a, cps, 0, cps.size(), size / static_cast<float>(a.pixelSize));
}

std::vector<GlyphQuad> Font::Layout(const std::string& text, float size, const Rect& rect, TextAnchor alignment,
                                    float pixelScale) {
    std::vector<GlyphQuad> quads;
    if (!(size > 0)) return quads;
    FontAtlas& a = MutableAtlas(AtlasSizeFor(size * pixelScale));
    const float k = size / static_cast<float>(a.pixelSize);
    const std::vector<uint32_t> cps = DecodeUtf8(text);
    // Every character first, so a page baked anew for one of them leaves no quad pointing into the old page.
    for (uint32_t cp : cps) GlyphFor(a, cp);

    // Lines as [begin, end) ranges of code points.
    struct Line {
        size_t begin, end;
    };
    std::vector<Line> lines;
    size_t start = 0;
    // Runs one past the end so the last paragraph closes without a newline. Empty text thus still
    // yields one line, and `lines.size() - 1` below cannot wrap around.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i < cps.size() && cps[i] != '\n') continue;
        // Break the paragraph [start, i) between words where it overflows.
        size_t lineStart = start, lastSpace = std::string::npos;
        // If five equal characters fit, "aa bb cc" breaks at j = 6, the first "c": [0, 5) becomes
        // a line and the next starts at 6. The space at 5 overflows too but may hang over the
        // edge. A word wider than the rectangle stays whole, since there is no space to break at.
        for (size_t j = start; j < i; ++j) {
            if (cps[j] == ' ') lastSpace = j;
            if (rect.width > 0 && lastSpace != std::string::npos && lastSpace > lineStart &&
                Width(a, cps, lineStart, j + 1, k) > rect.width && cps[j] != ' ') {
                lines.push_back({lineStart, lastSpace});
                lineStart = lastSpace + 1;
                lastSpace = std::string::npos;
            }
        }
        // Pushed even when empty, so a blank line keeps its height.
        lines.push_back({lineStart, i});
        start = i + 1;
    }

    const float ascent = a.ascent * k, descent = a.descent * k;
    const float lineHeight = (a.ascent - a.descent + a.lineGap) * k;
    // From the top of the first line to the bottom of the last. With ascent 15, descent -5, gap 2
    // and three lines: 20 + 22 × 2 = 64.
    const float block = ascent - descent + lineHeight * static_cast<float>(lines.size() - 1);
    // Relies on the numbering of TextAnchor: value 5 gives column 2 and row 1, middle right.
    const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
    float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + block * 0.5f : rect.yMin() + block;
    float baseline = top - ascent;
    for (const Line& l : lines) {
        const float w = Width(a, cps, l.begin, l.end, k);
        float x = column == 0 ? rect.xMin() : column == 1 ? rect.center().x - w * 0.5f : rect.xMax() - w;
        for (size_t i = l.begin; i < l.end; ++i) {
            const FontAtlas::Glyph* g = GlyphFor(a, cps[i]);
            if (!g) continue;
            // A space has an empty box: it yields no quad but still moves the pen.
            if (g->x1 > g->x0 && g->y1 > g->y0)
                quads.push_back({x + g->x0 * k, baseline + g->y0 * k, x + g->x1 * k, baseline + g->y1 * k, g->s0, g->t0,
                                 g->s1, g->t1});
            x += g->advance * k;
        }
        baseline -= lineHeight;
    }
    return quads;
}

}  // namespace platform::render
