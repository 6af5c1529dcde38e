#pragma once

// The plan cells the methods' columns are written in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace yabane {

// A whole number of 32 bits in decimal digits, an optional minus first; none otherwise.
std::optional<std::int32_t> wholeCell(const std::string& text);

// A finite decimal number; none otherwise.
std::optional<double> numberCell(const std::string& text);

// "150;155;160" or "140:180:5" (from:to:step, a step above 0, to not below from, at most the most
// trials a plan may have): the values, none when the text is neither.
std::optional<std::vector<std::int32_t>> levelsCell(const std::string& text);

// A count of at least 1; throws PlanError naming the plan, line and column otherwise.
int countCell(const std::string& column, const std::string& cell, const std::string& plan, int line);

// A number of pixels above 0; throws PlanError naming the plan, line and column otherwise.
double pixelsCell(const std::string& column, const std::string& cell, const std::string& plan, int line);

// The values as a cell of ; again: "150;155;160".
std::string joinedCell(const std::vector<std::int32_t>& values);

}  // namespace yabane
