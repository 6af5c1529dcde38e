#include <gtest/gtest.h>

#include <cmath>

#include "stimulus/rounding.h"

namespace yabane {
namespace {

TEST(Round, TiesGoToEven)
{
    struct Row {
        long double value;
        std::int64_t rounded;
    } rows[] = {{75.5L, 76},
                {74.5L, 74},
                {0.5L, 0},
                {1.5L, 2},
                {-0.5L, 0},
                {-25.5L, -26},
                {-24.5L, -24},
                {2.4L, 2},
                {2.6L, 3},
                {-2.6L, -3},
                {1073741824.5L, 1073741824},
                {-1073741824.5L, -1073741824}};
    for (const auto& row : rows)
        EXPECT_EQ(Round(row.value), row.rounded) << static_cast<double>(row.value);
}

TEST(Round, UsesTheExtendedValueNotADoubleRoundedOne)
{
    // 25.5 minus one unit in the last place of a 64-bit mantissa rounds down; as a double it
    // would collapse to 25.5 and round to 26.
    const long double justBelow = std::nextafter(25.5L, 0.0L);
    ASSERT_EQ(static_cast<double>(justBelow), 25.5);
    EXPECT_EQ(Round(justBelow), 25);
    EXPECT_EQ(Round(static_cast<double>(justBelow)), 26);
}

}  // namespace
}  // namespace yabane
