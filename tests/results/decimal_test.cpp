#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    // Shown to a reader, what rounds to zero has no sign; the rest is as written.
    EXPECT_EQ(shownDecimal(-0.0, 1), "0.0");
    EXPECT_EQ(shownDecimal(-0.004, 2), "0.00");
    EXPECT_EQ(shownDecimal(-0.005001, 2), "-0.01");
    EXPECT_EQ(shownDecimal(-1.0 / 3, 3), "-0.333");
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

// Short plain decimals are read without strtod: each must be the double strtod gives (glibc's is
// correctly rounded), at the fast way's edges (15 and 16 digits, 15 after the point, zeros, signs)
// and over random texts of digits, points and signs.
TEST(Decimal, ReadsEveryDecimalAsStrtodDoes)
{
    const auto expectStrtod = [](const std::string& text) {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (text.empty() || end != text.c_str() + text.size()) {
            EXPECT_FALSE(readDecimal(text)) << text;
            return;
        }
        const auto read = readDecimal(text);
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(std::signbit(*read), std::signbit(value)) << text;
        EXPECT_EQ(*read, value) << text;
    };
    for (const char* text : {"999999999999999",
                             "9999999999999999",
                             "9007199254740993",
                             "0.999999999999999",
                             "0.0000000000000001",
                             "123456789.012345",
                             "1234567890.123456",
                             "-0",
                             "-0.0",
                             "0",
                             "-.5",
                             "5.",
                             ".",
                             "-",
                             "-.",
                             "1..2",
                             "1.2.3",
                             "0.1",
                             "0.3",
                             "2.675",
                             "1e5",
                             "00000000000000012"})
        expectStrtod(text);
    std::mt19937 random(20261218);
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        const int length = 1 + int(random() % 18);
        for (int d = 0; d < length; ++d)
            text += random() % 8 == 0 ? '.' : char('0' + random() % 10);
        expectStrtod(text);
    }
}

}  // namespace
}  // namespace yabane
