/*
 * Turns the text of a field into a 32-bit integer. One internal parser picks the hex or decimal
 * routine by prefix, works in 64 bits and reports failure through a sentinel. The public readers
 * share that parser and differ in what they make of the sentinel: an empty optional, a thrown
 * ConversionError or 0. No state is kept between calls.
 */
#include "stimulus/integer_conversion.h"

#include <climits>

#include "base/error.h"

namespace yabane {
namespace {

// The parsers below give the value, or kNotAnInteger, which no 32-bit value equals. A plain
// integer rather than an optional: it comes back in a register, where an optional built in memory
// costs a stalled load on every field read of every draw.
constexpr std::int64_t kNotAnInteger = INT64_MIN;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::int64_t parseHex(std::string_view digits)
{
    if (digits.empty())
        return kNotAnInteger;
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const int d = hexDigit(c);
        if (d < 0)
            return kNotAnInteger;
        // Leading zeros are not counted, so "$0000000001" gives 1, while a ninth significant digit
        // fails before the shift could push bits out of value.
        if (significant > 0 || d != 0)
            ++significant;
        if (significant > 8)
            return kNotAnInteger;
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    // Going through int32_t gives the pattern its sign: 80000000 becomes -2147483648, which widens
    // to 64 bits unchanged and so cannot meet the sentinel.
    return static_cast<std::int32_t>(value);
}

std::int64_t parseDecimal(std::string_view digits, bool negative)
{
    if (digits.empty())
        return kNotAnInteger;
    // The digits are gathered without their sign, so the negative side allows one more:
    // "-2147483648" passes, "2147483648" fails.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return kNotAnInteger;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value never exceeds 21474836489 and text of any length
        // cannot overflow 64 bits.
        if (value > limit)
            return kNotAnInteger;
    }
    return negative ? -value : value;
}

std::int64_t parse(std::string_view text)
{
    const auto start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return kNotAnInteger;
    std::string_view rest = text.substr(start);

    // Prefixes are tested before the sign, so "+$1" goes to the decimal routine and fails at "$".
    if (rest.front() == '$' || rest.front() == 'x' || rest.front() == 'X')
        return parseHex(rest.substr(1));
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
        return parseHex(rest.substr(2));

    bool negative = false;
    if (rest.front() == '+' || rest.front() == '-') {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    return parseDecimal(rest, negative);
}

}  // namespace

std::optional<std::int32_t> tryParseInteger(std::string_view text)
{
    const std::int64_t value = parse(text);
    if (value == kNotAnInteger)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t parseInteger(std::string_view text)
{
    const std::int64_t value = parse(text);
    if (value == kNotAnInteger)
        throw ConversionError(notAnIntegerMessage(text), std::string(text));
    return static_cast<std::int32_t>(value);
}

Words notAnIntegerMessage(std::string_view text)
{
    Words message{"'", "'"};
    message.japanese += text;
    message.japanese += "' は整数ではありません";
    message.english += text;
    message.english += "' is not an integer";
    return message;
}

std::int32_t spinEditValue(std::string_view text)
{
    const std::int64_t value = parse(text);
    return value == kNotAnInteger ? 0 : static_cast<std::int32_t>(value);
}

}  // namespace yabane
