#include "results/decimal.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace yabane {
namespace {

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

}  // namespace

std::string fixedDecimal(double value, int decimals)
{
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

std::optional<double> readDecimal(std::string_view text)
{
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
