#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

#include "export/png_encoder.h"
#include "stimulus/canvas.h"
#include "support/pixels.h"
#include "support/session.h"

namespace yabane {
namespace {

// Reads a PNG back with libpng as 8-bit RGB; the pixels must be the canvas's, exactly.
void expectSamePixels(const std::vector<std::uint8_t>& png, const Canvas& canvas)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
    ASSERT_EQ(image.width, 400u);
    ASSERT_EQ(image.height, 400u);
    image.format = PNG_FORMAT_BGR;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
    const auto bytes = canvas.bytes();
    ASSERT_EQ(pixels.size(), bytes.size());
    int wrong = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        wrong += pixels[i] != bytes[i];
    EXPECT_EQ(wrong, 0);
}

// n blocks of distinct colours side by side, column strips of one pixel where n > 400.
Canvas colours(int n)
{
    Canvas c;
    c.setPenStyle(PenStyle::Clear);
    for (int i = 0; i < n; ++i) {
        c.setBrushColour(static_cast<ColourValue>(0x010203 * (i + 1) & 0xFFFFFF));
        const int x = i % 400, y = (i / 400) * 10;
        c.rectangle(x, y, x + 3, y + 12);
    }
    return c;
}

int colourType(const std::vector<std::uint8_t>& png)
{
    return png.at(25);  // in IHDR, after the signature, length, type, width, height and bit depth
}

int bitDepth(const std::vector<std::uint8_t>& png)
{
    return png.at(24);
}

TEST(Png, ReadsBackAsTheCanvasWhateverItsColours)
{
    const struct {
        const char* name;
        int colours;  // blocks drawn on the white canvas
        int colourType;
        int bitDepth;
    } rows[] = {
        {"white only", 0, PNG_COLOR_TYPE_PALETTE, 1},  {"2 colours", 1, PNG_COLOR_TYPE_PALETTE, 1},
        {"4 colours", 3, PNG_COLOR_TYPE_PALETTE, 2},   {"5 colours", 4, PNG_COLOR_TYPE_PALETTE, 4},
        {"17 colours", 16, PNG_COLOR_TYPE_PALETTE, 8}, {"256 colours", 255, PNG_COLOR_TYPE_PALETTE, 8},
        {"257 colours", 256, PNG_COLOR_TYPE_RGB, 8},   {"many colours", 1500, PNG_COLOR_TYPE_RGB, 8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Canvas c = colours(row.colours);
        const auto png = encodePng(c);
        EXPECT_EQ(colourType(png), row.colourType);
        EXPECT_EQ(bitDepth(png), row.bitDepth);
        expectSamePixels(png, c);
    }
}

TEST(Png, TheStimuliReadBackExactlyAndSmall)
{
    for (int kind = 0; kind < kFigureKindCount; ++kind) {
        SCOPED_TRACE(kind);
        testing::Session s;
        s.parameters.setFigureKind(kind);
        s.clickDraw();
        for (const Canvas* c : {&s.test, &s.comparison}) {
            const auto png = encodePng(*c);
            expectSamePixels(png, *c);
            EXPECT_LT(png.size(), 4000u);  // a few colours in long runs
        }
    }
}

// The bytes depend on the pixels only, not on how they were painted.
TEST(Png, TheSamePixelsGiveTheSameBytes)
{
    Canvas drawn = colours(20);
    Canvas painted(1);  // every shape painted at once
    painted.setPenStyle(PenStyle::Clear);
    for (int i = 0; i < 20; ++i) {
        painted.setBrushColour(static_cast<ColourValue>(0x010203 * (i + 1) & 0xFFFFFF));
        painted.rectangle(i, 0, i + 3, 12);
    }
    ASSERT_TRUE(testing::sameBytes(drawn, painted));
    EXPECT_EQ(encodePng(drawn), encodePng(painted));
    EXPECT_NE(encodePng(drawn), encodePng(colours(19)));
}

}  // namespace
}  // namespace yabane
