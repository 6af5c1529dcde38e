#include <gtest/gtest.h>

#include <cmath>

#include "results/decimal.h"

namespace yabane {
namespace {

TEST(Decimal, WritesFixedNotationCorrectlyRounded)
{
    const struct {
        double value;
        int decimals;
        const char* text;
    } rows[] = {
        {12.5, 2, "12.50"},
        {-1.0 / 3, 3, "-0.333"},
        {0.125, 2, "0.12"},  // exactly half: to even
        {0.375, 2, "0.38"},
        {2.675, 2, "2.67"},  // the double is 2.67499999...
        {1e21, 0, "1000000000000000000000"},
        {-0.0, 1, "-0.0"},
        {159.99995, 4, "160.0000"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(fixedDecimal(row.value, row.decimals), row.text) << row.text;
    EXPECT_EQ(fixedDecimal(std::optional<double>{}, 2), "");
}

TEST(Decimal, ReadsTheWholeTextOrNothing)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } rows[] = {
        {"12.5", 12.5},        {"-3e-2", -0.03},
        {".5", 0.5},           {"5.", 5.0},
        {"160.4500", 160.45},  {"0.1", 0.1},  // the double nearest, as any correctly rounding reader gives it
        {"", std::nullopt},    {" 1", std::nullopt},
        {"1 ", std::nullopt},  {"+1", std::nullopt},
        {"--1", std::nullopt}, {"0x10", std::nullopt},
        {"1,5", std::nullopt}, {"1e", std::nullopt},
        {"abc", std::nullopt}, {"1e400", std::nullopt},  // beyond a double
    };
    for (const auto& row : rows)
        EXPECT_EQ(readDecimal(row.text), row.value) << "'" << row.text << "'";
    EXPECT_TRUE(std::isinf(*readDecimal("inf")));
}

}  // namespace
}  // namespace yabane
