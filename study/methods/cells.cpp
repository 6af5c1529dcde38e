/*
 * Reads plan cells from text into whole numbers, decimals and lists, and answers text that does
 * not fit with nullopt instead of throwing, so the caller words the refusal; joinedCell writes a
 * list back in the form levelsCell reads.
 */
#include "study/methods/cells.h"

#include <cmath>

#include "base/error.h"
#include "results/decimal.h"
#include "stimulus/integer_conversion.h"
#include "study/plan_row.h"

namespace yabane {

std::optional<std::int32_t> wholeCell(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos)
        return std::nullopt;
    return tryParseInteger(text);
}

std::optional<double> numberCell(const std::string& text)
{
    const auto v = readDecimal(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

std::optional<std::vector<std::int32_t>> levelsCell(const std::string& text)
{
    std::vector<std::string> parts;
    // One colon anywhere makes the text a range, so in "140:180;5" the part "180;5" fails as a
    // whole number.
    const char separator = text.find(':') != std::string::npos ? ':' : ';';
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    std::vector<std::int32_t> values;
    for (const auto& p : parts) {
        const auto v = wholeCell(p);
        if (!v)
            return std::nullopt;
        values.push_back(*v);
    }
    if (separator == ';')
        return values;
    // The count is bounded before the list is built: 140:180:5 gives 40 / 5 = 8, so 9 values.
    if (values.size() != 3 || values[2] <= 0 || values[1] < values[0] ||
        (std::int64_t(values[1]) - values[0]) / values[2] >= kMaxPlannedTrials)
        return std::nullopt;
    std::vector<std::int32_t> range;
    // Counting in 64 bits keeps the last addition from overflowing near the 32-bit maximum.
    for (std::int64_t v = values[0]; v <= values[1]; v += values[2])
        range.push_back(static_cast<std::int32_t>(v));
    return range;
}

std::string joinedCell(const std::vector<std::int32_t>& values)
{
    std::string out;
    for (auto v : values) {
        if (!out.empty())
            out += ';';
        out += std::to_string(v);
    }
    return out;
}

}  // namespace yabane
