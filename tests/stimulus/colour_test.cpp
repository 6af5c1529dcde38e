/*
 * Pins how three channel numbers are summed into one 32-bit colour, red in the lowest byte, then
 * green, then blue, with carries and wraparound kept. Painting then takes only the low 24 bits.
 */
#include <gtest/gtest.h>

#include "stimulus/colour.h"

namespace yabane {
namespace {

TEST(RegionColour, ChannelsAddWithoutMasking)
{
    EXPECT_EQ(regionColour(255, 0, 0), 0x0000FF);
    EXPECT_EQ(regionColour(300, 0, 0), 300);
    // 300 is 0x12C: the low byte 0x2C gives red 44, and the carried 1 lands in green.
    EXPECT_EQ(paintedColour(regionColour(300, 0, 0)), (Rgb{44, 1, 0}));
    EXPECT_EQ(regionColour(256, 0, 0), 0x000100);  // red 256 carries into green
    EXPECT_EQ(regionColour(-1, 0, 0), -1);         // borrows from every channel
    EXPECT_EQ(regionColour(0, 0, -1), -65536);
}

TEST(RegionColour, WrapsAtThirtyTwoBits)
{
    // 2^31 - 1 + 256 is 2^31 + 255, which wraps to -2^31 + 255.
    EXPECT_EQ(regionColour(2147483647, 1, 0), -2147483647 - 1 + 255);
    EXPECT_EQ(regionColour(0, 0, 32768), -2147483647 - 1);  // 32768 * 65536 = 2^31
    EXPECT_EQ(regionColour(0, 2147483647, 0), static_cast<std::int32_t>(0xFFFFFF00u));
}

TEST(GreyColour, IsTheSameValueInEveryChannelUnclamped)
{
    EXPECT_EQ(greyColour(0), 0);
    EXPECT_EQ(greyColour(255), 0xFFFFFF);
    EXPECT_EQ(greyColour(256), 0x01010100);
    EXPECT_EQ(greyColour(-1), -65793);
    EXPECT_EQ(greyColour(2147483647), wrap32(std::int64_t{2147483647} * 65793));
}

TEST(PaintedColour, IsTheLowTwentyFourBits)
{
    EXPECT_EQ(paintedColour(0x00123456), (Rgb{0x56, 0x34, 0x12}));
    EXPECT_EQ(paintedColour(0x01010100), (Rgb{0, 1, 1}));
    // -65793 is 0xFEFEFEFF: red is 0xFF, green and blue 0xFE.
    EXPECT_EQ(paintedColour(-65793), (Rgb{255, 254, 254}));
    EXPECT_EQ(paintedColour(kNoColour), (Rgb{255, 255, 255}));
    EXPECT_EQ(paintedColour(-2147483647 - 1), (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace yabane
