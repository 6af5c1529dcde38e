// The integer conversion against a small model of its rules written separately: the text's shape
// decides decimal, hexadecimal or failure; the value comes from the standard library's own
// conversions; a failure must carry the message with the whole text.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/error.h"
#include "stimulus/integer_conversion.h"

namespace {

bool allOf(const std::string& s, const char* set)
{
    return !s.empty() && s.find_first_not_of(set) == std::string::npos;
}

std::string withoutLeadingZeros(const std::string& digits)
{
    const auto first = digits.find_first_not_of('0');
    return first == std::string::npos ? "" : digits.substr(first);
}

// The value the rules give, or nothing.
bool model(const std::string& text, std::int32_t& value)
{
    const auto start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return false;
    const std::string rest = text.substr(start);

    std::string hex;
    if (rest.size() > 2 && (rest.compare(0, 2, "0x") == 0 || rest.compare(0, 2, "0X") == 0))
        hex = rest.substr(2);
    else if (rest.size() > 1 && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
        hex = rest.substr(1);
    if (!hex.empty()) {
        if (!allOf(hex, "0123456789abcdefABCDEF"))
            return false;
        const std::string significant = withoutLeadingZeros(hex);
        if (significant.size() > 8)
            return false;
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::strtoull(hex.c_str(), nullptr, 16)));
        return true;
    }

    std::string digits = rest;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.erase(0, 1);
    }
    if (!allOf(digits, "0123456789"))
        return false;
    const std::string significant = withoutLeadingZeros(digits);
    if (significant.size() > 10)
        return false;
    const long long magnitude = significant.empty() ? 0 : std::stoll(significant);
    const long long signed_ = negative ? -magnitude : magnitude;
    if (signed_ < INT32_MIN || signed_ > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(signed_);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::int32_t expected = 0;
    const bool valid = model(text, expected);
    try {
        const std::int32_t actual = yabane::parseInteger(text);
        if (!valid || actual != expected)
            std::abort();
    } catch (const yabane::ConversionError& e) {
        // Compared as C strings: what() ends at a NUL inside the text.
        const std::string message = "'" + text + "' は整数ではありません";
        if (valid || std::strcmp(e.what(), message.c_str()) != 0)
            std::abort();
    }
    return 0;
}
