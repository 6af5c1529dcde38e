#include "results/decimal.h"

#include <charconv>

namespace yabane {

std::string fixedDecimal(double value, int decimals)
{
    char buffer[400];  // the longest double in fixed notation (309 digits) with its decimals
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, r.ptr);
}

std::string fixedDecimal(const std::optional<double>& value, int decimals)
{
    return value ? fixedDecimal(*value, decimals) : std::string();
}

}  // namespace yabane
