// Images: the fill fraction stays in 0..1 whatever code or data gives it, the
// filled part and the aspect-kept area, and pictures read from PNG headers.
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;
using testing_support::TestWorld;

namespace {

// Fill tests mostly set up a bare Image and need no scene, while pictures are loaded through a
// TestWorld whose data folder is the fixtures folder given here. Loading is checked both ways: a
// good picture yields size and path, a bad one yields an error text from Build. The last test
// feeds damaged bytes straight to the header reader, without files.
TestWorld::Options Fixtures() {
    TestWorld::Options o;
    // The two strings are joined by the compiler, so ARCHERY_TESTS_DIR must expand to a string
    // literal.
    o.dataDir = ARCHERY_TESTS_DIR "/platform/ui/fixtures";
    return o;
}

// Covers the three ways a value gets in: assignment, compound assignment and scene data.
TEST(Image, FillAmountIsClampedToZeroOne) {
    struct Case {
        float assigned, read;
    };
    // NaN needs care: it compares false with both bounds, so a clamp made of plain less and
    // greater tests would let it through.
    const Case cases[] = {
        {0.25f, 0.25f}, {1.5f, 1}, {-0.2f, 0}, {std::numeric_limits<float>::infinity(), 1},
        {-std::numeric_limits<float>::infinity(), 0}, {std::nanf(""), 0},  // e.g. 0 / 0 health
    };
    for (const Case& c : cases) {
        Image img;
        img.fillAmount = c.assigned;
        EXPECT_EQ(static_cast<float>(img.fillAmount), c.read) << c.assigned;
    }
    Image img;
    img.fillAmount = 0.75f;
    // The sum 1.25 is clamped as well, so += may not bypass the check that assignment makes.
    img.fillAmount += 0.5f;
    EXPECT_EQ(static_cast<float>(img.fillAmount), 1);

    TestWorld w;
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Bar", "components": [
        {"type": "ScreenRect"}, {"type": "Image", "fillAmount": 3, "fillMethod": "Vertical"}]}]})"), "");
    EXPECT_EQ(static_cast<float>(w.Find("Bar")->GetComponent<Image>()->fillAmount), 1);
}

// A quarter of the 200x100 area is 50 wide or 25 high. Origin 1 fills from the far side, so the
// part starts at 10 + 200 - 50 = 160 or at 20 + 100 - 25 = 95.
TEST(Image, FilledPartFollowsMethodAndOrigin) {
    struct Case {
        Image::FillMethod method;
        int origin;
        Rect filled;
    };
    const Rect r{10, 20, 200, 100};
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, {10, 20, 50, 100}},
        {Image::FillMethod::Horizontal, 1, {160, 20, 50, 100}},
        {Image::FillMethod::Vertical, 0, {10, 20, 200, 25}},
        {Image::FillMethod::Vertical, 1, {10, 95, 200, 25}},
    };
    for (const Case& c : cases) {
        Image img;
        img.fillAmount = 0.25f;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        EXPECT_EQ(img.FilledRect(r), c.filled) << static_cast<int>(c.method) << " " << c.origin;
    }
    Image ring;
    ring.fillMethod = Image::FillMethod::Radial360;
    ring.fillOrigin = 2;  // top
    ring.fillAmount = 0.5f;
    float start = 0, sweep = 0;
    // Writes both results through its arguments, in degrees: half of 360 is 180, negative for the
    // clockwise direction.
    ring.RadialFill(start, sweep);
    EXPECT_FLOAT_EQ(start, 90);
    EXPECT_FLOAT_EQ(sweep, -180);  // clockwise
}

TEST(Image, PictureSizeComesFromThePngHeaderAndKeepsItsAspect) {
    TestWorld w(Fixtures());
    ASSERT_EQ(w.Build(R"({"objects": [{"name": "Icon", "components": [
        {"type": "ScreenRect"}, {"type": "Image", "sprite": "@ui/heart.png", "preserveAspect": true}]}]})"), "");
    const Image* img = w.Find("Icon")->GetComponent<Image>();
    // Ends the test if no picture was loaded, since the next lines read through sprite.
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(img->sprite->width, 64);
    EXPECT_EQ(img->sprite->height, 32);
    EXPECT_EQ(img->sprite->ref, "@ui/heart.png");
    // Only the end of the path is known here, as the folder before it depends on where the tests
    // are built.
    EXPECT_NE(img->sprite->path.find("ui/heart.png"), std::string::npos);
    // 2:1 in a square: full width, half height, centred.
    EXPECT_EQ(img->DrawRect({0, 0, 100, 100}), (Rect{0, 25, 100, 50}));
    // Here the height is the limit: 20 high allows 2 * 20 = 40 wide, centred at (100 - 40) / 2 =
    // 30.
    EXPECT_EQ(img->DrawRect({0, 0, 100, 20}), (Rect{30, 0, 40, 20}));
}

// Each message must name the file, the object, the field and the reason; the Image is the second
// component, hence components[1].
TEST(Image, BadPicturesStopTheLoadNamingTheField) {
    struct Case {
        const char* ref;
        const char* why;
    };
    const Case cases[] = {
        {"@ui/notes.png", "not a PNG"},
        {"@ui/cut.png", "too short"},
        {"@ui/missing.png", "cannot open"},
        {"@../scenes/x.png", "leaves the data folder"},
    };
    for (const Case& c : cases) {
        TestWorld w(Fixtures());
        const std::string message = w.Build(std::string(R"({"objects": [{"name": "Icon", "components": [
            {"type": "ScreenRect"}, {"type": "Image", "sprite": ")") + c.ref + R"("}]}]})", "scenes/Shop.json");
        for (const char* part : {"scenes/Shop.json", "'Icon'", "components[1].sprite", c.why})
            EXPECT_NE(message.find(part), std::string::npos) << c.ref << ": " << message;
    }
}

TEST(Image, PngHeaderReaderRejectsDamagedHeaders) {
    // The length 24 is passed because the header contains zero bytes, at which a string built from
    // the bare literal would end.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\0\0\0\0\x02", 24);
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(Sprite::ReadPngSize(png, width, height, error)) << error;
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 2);
    struct Case {
        size_t at;
        char byte;
    };
    // A wrong signature byte, chunk length, chunk name, a zero width, a width over 2^31 - 1.
    for (const Case& c : {Case{1, 'Q'}, Case{11, 0x0e}, Case{12, 'X'}, Case{18, 0}, Case{16, '\x80'}}) {
        // A new copy each time, so that each case has exactly one damaged byte.
        std::string bad = png;
        bad[c.at] = c.byte;
        EXPECT_FALSE(Sprite::ReadPngSize(bad, width, height, error)) << c.at;
    }
}

}  // namespace
