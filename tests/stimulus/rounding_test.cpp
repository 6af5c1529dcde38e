#include <gtest/gtest.h>

#include "stimulus/extended.h"
#include "stimulus/rounding.h"

namespace yabane {
namespace {

Extended half(std::int64_t v)
{
    return Extended::fromInteger(v) / Extended::fromInteger(2);
}

TEST(Round, TiesGoToEven)
{
    struct Row {
        std::int64_t twice;  // the value × 2
        std::int64_t rounded;
    } rows[] = {{151, 76},  {149, 74},
                {1, 0},     {3, 2},
                {-1, 0},    {-51, -26},
                {-49, -24}, {2147483649, 1073741824},
                {0, 0},     {-2147483649, -1073741824},
                {4, 2},     {-4, -2}};
    for (const auto& row : rows) {
        EXPECT_EQ(halfRounded(row.twice), row.rounded) << row.twice;
        EXPECT_EQ(half(row.twice).roundToInteger(), row.rounded) << row.twice;
    }
}

TEST(Round, UsesTheWholeMantissa)
{
    // 25.5 less one unit in the last place of a 64-bit mantissa (25.5 = 0xCC00... × 2^-59) rounds
    // down; a double would hold it as 25.5 and round it to 26.
    const Extended justBelow = Extended::fromParts(false, 4, 0xCBFFFFFFFFFFFFFFu);
    EXPECT_EQ(justBelow.roundToInteger(), 25);
    EXPECT_EQ(Extended::fromParts(false, 4, 0xCC00000000000000u).roundToInteger(), 26);
    EXPECT_EQ(Extended::fromParts(true, 4, 0xCC00000000000001u).roundToInteger(), -26);
    EXPECT_EQ(Extended::fromParts(false, -2, 0xFFFFFFFFFFFFFFFFu).roundToInteger(), 0);  // just below 0.5
}

}  // namespace
}  // namespace yabane
