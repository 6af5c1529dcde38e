/*
 * Checks the bytes encodeBmp makes from a 400 by 400 canvas: the header fields at their offsets,
 * then the order of rows and colour bytes, then a drawn stimulus against the canvas row by row.
 * Fields are read by hand as little-endian numbers, so the result does not depend on the machine's
 * byte order.
 */
#include <gtest/gtest.h>

#include "export/bmp.h"
#include "support/session.h"

namespace yabane {
namespace {

std::uint32_t read32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // The top byte is widened to unsigned before the shift, since as an int a value of 0x80 or
    // more would reach the sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

std::uint16_t read16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(Bmp, HeaderFields)
{
    const auto bytes = encodeBmp(Canvas{});
    // 54 bytes of header and 400 rows of 1200 bytes: 54 + 480000 = 480054. A row is 400 * 3 bytes,
    // already a multiple of four, so it needs no padding.
    ASSERT_EQ(bytes.size(), 480054u);
    struct Field {
        const char* name;
        std::size_t offset;
        int size;
        std::uint32_t value;
    } fields[] = {
        {"file size", 2, 4, 480054}, {"reserved 1", 6, 2, 0},       {"reserved 2", 8, 2, 0},
        {"pixel offset", 10, 4, 54}, {"info size", 14, 4, 40},      {"width", 18, 4, 400},
        {"height", 22, 4, 400},      {"planes", 26, 2, 1},          {"bits", 28, 2, 24},
        {"compression", 30, 4, 0},   {"image size", 34, 4, 480000}, {"x resolution", 38, 4, 0},
        {"y resolution", 42, 4, 0},  {"colours used", 46, 4, 0},    {"important colours", 50, 4, 0},
    };
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    for (const auto& f : fields)
        EXPECT_EQ(f.size == 4 ? read32(bytes, f.offset) : read16(bytes, f.offset), f.value) << f.name;
}

TEST(Bmp, RowsBottomUpInBlueGreenRed)
{
    Canvas c;
    c.setPenStyle(PenStyle::Clear);
    c.setBrushColour(0x123456);  // red 0x56, green 0x34, blue 0x12
    c.rectangle(0, 0, 2, 2);     // pixel (0, 0), the top-left
    c.setBrushColour(0xABCDEF);
    c.rectangle(399, 399, 401, 401);  // pixel (399, 399), the bottom-right
    const auto bytes = encodeBmp(c);
    // Rows are stored from the bottom, so row 0 comes last, at 54 + 478800 = 478854.
    const std::size_t topRow = 54 + 399 * 1200;
    EXPECT_EQ(bytes[topRow + 0], 0x12);
    EXPECT_EQ(bytes[topRow + 1], 0x34);
    EXPECT_EQ(bytes[topRow + 2], 0x56);
    EXPECT_EQ(bytes[54 + 399 * 3 + 0], 0xAB);
    EXPECT_EQ(bytes[54 + 399 * 3 + 1], 0xCD);
    EXPECT_EQ(bytes[54 + 399 * 3 + 2], 0xEF);
    // Pixel (1, 0) is still white, so the first rectangle filled one pixel only.
    EXPECT_EQ(bytes[topRow + 3], 0xFF);
    EXPECT_EQ(bytes.back(), 0xFF);  // the red of (399, 0), white
}

TEST(Bmp, DefaultStimulusPixelsEqualTheTestImage)
{
    testing::Session s;
    s.clickDraw();
    const auto bytes = encodeBmp(s.test);
    for (int y = 0; y < Canvas::kHeight; ++y) {
        const auto row = s.test.row(y);
        ASSERT_TRUE(std::equal(row.begin(), row.end(), bytes.begin() + 54 + (399 - y) * 1200)) << "row " << y;
    }
    // A red fill pixel and a black frame pixel, as stored.
    const std::size_t red = 54 + std::size_t(399 - 200) * 1200 + 200 * 3;
    EXPECT_EQ(bytes[red], 0);
    EXPECT_EQ(bytes[red + 1], 0);
    EXPECT_EQ(bytes[red + 2], 255);
    const std::size_t corner = 54 + std::size_t(399 - 174) * 1200 + 124 * 3;
    // The three bytes are ORed, so the result is zero only when each of them is.
    EXPECT_EQ(bytes[corner] | bytes[corner + 1] | bytes[corner + 2], 0);
}

}  // namespace
}  // namespace yabane
