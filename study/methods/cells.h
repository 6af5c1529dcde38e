#pragma once

// The plan cells the methods' columns are written in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/language.h"

namespace yabane {

// A whole number of 32 bits in decimal digits, an optional minus first; none otherwise.
std::optional<std::int32_t> wholeCell(const std::string& text);

// A finite decimal number; none otherwise.
std::optional<double> numberCell(const std::string& text);

// "150;155;160" or "140:180:5" (from:to:step, a step above 0, to not below from, at most the most
// trials a plan may have): the values, none when the text is neither.
std::optional<std::vector<std::int32_t>> levelsCell(const std::string& text);

// The most a comparison's length or a step may be: the canvas's width, all a trial can show.
inline constexpr std::int32_t kMostLength = 400;

// The values as a cell of ; again: "150;155;160".
std::string joinedCell(const std::vector<std::int32_t>& values);

}  // namespace yabane
