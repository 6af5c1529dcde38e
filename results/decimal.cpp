#include "results/decimal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <optional>

namespace yabane {
namespace {

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

// The value's exact binary fraction m · 2^e times 10^decimals, rounded to an integer half to even,
// in 128-bit arithmetic: what printf's "%.*f" writes in the default rounding, without its cost.
// Nothing where the numbers do not fit (a huge or tiny value, many decimals, not finite).
__extension__ typedef unsigned __int128 Wide;

std::optional<std::string> exactFixed(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 17)
        return std::nullopt;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);             // in [0.5, 1), or 0
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));  // exact: 53 bits
    exponent -= 53;                                                              // |value| = mantissa · 2^exponent
    if (exponent > 10 || exponent < -120)
        return std::nullopt;
    Wide scaled = mantissa;
    for (int i = 0; i < decimals; ++i)
        scaled *= 10;  // below 2^53 · 10^17 < 2^110
    if (exponent >= 0) {
        scaled <<= exponent;
    } else {
        const Wide whole = scaled >> -exponent;
        const Wide rest = scaled - (whole << -exponent), half = Wide{1} << (-exponent - 1);
        scaled = whole + (rest > half || (rest == half && (whole & 1)) ? 1 : 0);
    }
    char buffer[64];  // 2^120 has 37 digits
    char* at = buffer + sizeof buffer;
    int written = 0;
    do {
        if (written++ == decimals && decimals > 0)
            *--at = '.';
        *--at = char('0' + int(scaled % 10));
        scaled /= 10;
    } while (scaled != 0 || written <= decimals);
    if (std::signbit(value))
        *--at = '-';
    return std::string(at, buffer + sizeof buffer);
}

}  // namespace

std::string fixedDecimal(double value, int decimals)
{
    if (auto exact = exactFixed(value, decimals))
        return std::move(*exact);
    char buffer[400];  // the longest double in fixed notation (309 digits) with its decimals
    const locale_t previous = uselocale(cLocale());
    const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    uselocale(previous);
    return std::string(buffer, std::size_t(length));
}

std::string fixedDecimal(const std::optional<double>& value, int decimals)
{
    return value ? fixedDecimal(*value, decimals) : std::string();
}

std::string shownDecimal(double value, int decimals)
{
    std::string text = fixedDecimal(value, decimals);
    if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string shownDecimal(const std::optional<double>& value, int decimals)
{
    return value ? shownDecimal(*value, decimals) : std::string();
}

namespace {

// Most cells are short plain decimals ("573.0", "-8.6667"). Where the digits make an integer m of
// at most 15 digits (below 2^53), m and 10^k (k digits after the point) are exact doubles and their
// one correctly rounded quotient is the decimal's nearest double, what strtod gives (Clinger's
// fast path). Nothing for any other text, left to strtod.
std::optional<double> plainDecimal(std::string_view text)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = !text.empty() && text.front() == '-';
    std::uint64_t m = 0;
    int digits = 0, after = -1;  // after: digits after the point, -1 before it
    for (std::size_t i = negative; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && after < 0) {
            after = 0;
            continue;
        }
        if (c < '0' || c > '9' || ++digits > 15)  // 15 digits stay below 2^53
            return std::nullopt;
        m = m * 10 + std::uint64_t(c - '0');
        after += after >= 0;
    }
    if (digits == 0)
        return std::nullopt;
    const double value = double(m) / kPowers[std::max(after, 0)];
    return negative ? -value : value;
}

}  // namespace

std::optional<double> readDecimal(std::string_view text)
{
    if (const auto plain = plainDecimal(text))
        return plain;
    const std::string_view body = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (body.empty() || body.front() == '+' || body.front() == '-' ||
        std::isspace(static_cast<unsigned char>(body.front())) ||
        (body.size() > 1 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')))
        return std::nullopt;
    const std::string whole(text);
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(whole.c_str(), &end, cLocale());
    if (end != whole.c_str() + whole.size() || errno == ERANGE)
        return std::nullopt;
    return value;
}

std::string trimmedDecimal(double value, int decimals)
{
    std::string text = fixedDecimal(value, decimals);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

}  // namespace yabane
