#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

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

// The writer works in integers where the value's binary fraction fits 128 bits and leaves the rest
// to printf: both must give printf's digits, so it is the reference for 600,000 values of every
// kind (random bit patterns, the report's own values, ties at every count of decimals).
TEST(Decimal, WritesWhatPrintfWritesForEveryKindOfValue)
{
    std::mt19937_64 random(20261218);
    const auto expectPrintf = [](double value, int decimals) {
        char printed[400];
        std::snprintf(printed, sizeof printed, "%.*f", decimals, value);
        ASSERT_EQ(fixedDecimal(value, decimals), printed) << std::hexfloat << value << " at " << decimals;
    };
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        expectPrintf(any, int(random() % 18));
        // A length, a percentage or a time: a whole number over a power of two, a thousandth of one.
        const double measured = double(std::int64_t(random() % 2000001) - 1000000) / double(1 << (random() % 12));
        expectPrintf(measured, int(random() % 7));
        expectPrintf(measured / 1000, int(random() % 7));
    }
    for (double tie : {0.5, 1.5, 2.5, -0.5, 0.25, 0.75, 1.125, 1e15 + 0.5, 0x1p-60, 0x1.8p-70})
        for (int decimals = 0; decimals <= 17; ++decimals)
            expectPrintf(tie, decimals);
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
