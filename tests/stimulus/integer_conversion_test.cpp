/*
 * Checks how text becomes a signed 32-bit integer. One table lists texts that parseInteger must
 * accept, with their values, and the other texts it must refuse with a ConversionError. Each row
 * runs as a test of its own through a parameterized fixture. The tests at the end cover the blanks
 * kept in the message, and spinEditValue, which gives 0 for text that parseInteger refuses.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "base/error.h"
#include "stimulus/integer_conversion.h"
#include "support/error_message.h"

namespace yabane {
namespace {

struct Valid {
    // Used as the suffix of the test's name, so it must be unique within its table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* text;
    std::int32_t value;
};

// gtest prints a row into the test's listed name; its name says what it shows.
void PrintTo(const Valid& row, std::ostream* out)
{
    *out << row.name;
}

class ParsesTo : public ::testing::TestWithParam<Valid> {};

TEST_P(ParsesTo, Value)
{
    EXPECT_EQ(parseInteger(GetParam().text), GetParam().value);
}

// Hex digits give the 32-bit pattern, so $FFFFFFFF is -1 and 0x80000000 the minimum, while decimal
// text must lie within the signed range. The minimum is written as -2147483647 - 1 to keep its
// literals within int.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParsesTo,
    ::testing::Values(Valid{"plain", "150", 150}, Valid{"plus", "+150", 150}, Valid{"minus", "-3", -3},
                      Valid{"leading_blank", " 12", 12}, Valid{"many_blanks", "    7", 7}, Valid{"hex_0x", "0x1F", 31},
                      Valid{"hex_0X", "0X1f", 31}, Valid{"hex_dollar", "$ff", 255}, Valid{"hex_x", "x10", 16},
                      Valid{"hex_X", "X10", 16}, Valid{"leading_zero", "0150", 150}, Valid{"zero", "0", 0},
                      Valid{"minus_zero", "-0", 0}, Valid{"max", "2147483647", 2147483647},
                      Valid{"min", "-2147483648", -2147483647 - 1},
                      Valid{"many_zeros", "000000000000002147483647", 2147483647},
                      Valid{"hex_all_ones", "$FFFFFFFF", -1}, Valid{"hex_top_bit", "0x80000000", -2147483647 - 1},
                      Valid{"hex_zeros_not_counted", "$0000000012345678", 0x12345678},
                      Valid{"blank_then_hex", "  $10", 16}),
    [](const auto& info) { return std::string(info.param.name); });

struct Invalid {
    const char* name;
    const char* text;
};

void PrintTo(const Invalid& row, std::ostream* out)
{
    *out << row.name;
}

class Fails : public ::testing::TestWithParam<Invalid> {};

TEST_P(Fails, WithMessage)
{
    // A std::string, because the expected message is joined with + and two plain literals cannot
    // be added.
    const std::string text = GetParam().text;
    EXPECT_ERROR_MESSAGE(parseInteger(text), ConversionError, "'" + text + "' は整数ではありません");
}

// Only spaces in front are passed over: a tab, or a blank after the sign or the digits, is
// refused. A sign goes with decimal digits only, so -$10 fails although $10 is 16.
INSTANTIATE_TEST_SUITE_P(
    Texts, Fails,
    ::testing::Values(Invalid{"empty", ""}, Invalid{"letters", "abc"}, Invalid{"decimal_point", "1.5"},
                      Invalid{"trailing_blank", "12 "}, Invalid{"sign_before_prefix", "-$10"},
                      Invalid{"plus_before_prefix", "+0x10"}, Invalid{"lone_minus", "-"}, Invalid{"lone_plus", "+"},
                      Invalid{"lone_dollar", "$"}, Invalid{"lone_0x", "0x"}, Invalid{"blanks_only", "   "},
                      Invalid{"tab_first", "\t12"}, Invalid{"two_signs", "--1"}, Invalid{"blank_after_sign", "- 1"},
                      Invalid{"above_max", "2147483648"}, Invalid{"below_min", "-2147483649"},
                      Invalid{"huge", "99999999999999999999"}, Invalid{"nine_hex_digits", "$123456789"},
                      Invalid{"bad_hex_digit", "0x1G"}, Invalid{"full_width_digits", "\xEF\xBC\x91\xEF\xBC\x92"},
                      Invalid{"double_prefix", "0x$1"}, Invalid{"inner_blank", "1 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConversionMessage, KeepsLeadingBlanksOfTheWholeText)
{
    EXPECT_ERROR_MESSAGE(parseInteger("  x"), ConversionError, "'  x' は整数ではありません");
}

TEST(SpinEditValue, NonIntegerTextReadsZero)
{
    EXPECT_EQ(spinEditValue(""), 0);
    EXPECT_EQ(spinEditValue("abc"), 0);
    EXPECT_EQ(spinEditValue("-"), 0);
    EXPECT_EQ(spinEditValue("121"), 121);
    EXPECT_EQ(spinEditValue("-2147483648"), -2147483647 - 1);
}

}  // namespace
}  // namespace yabane
