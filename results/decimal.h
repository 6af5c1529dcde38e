#pragma once

// The one way a number with decimals is written, in files and on screen: fixed notation with the
// given count of decimals, correctly rounded, a full stop for the point, never a locale's digits
// ("12.50", "-0.333"). An optional number without a value is written as nothing.

#include <optional>
#include <string>

namespace yabane {

std::string fixedDecimal(double value, int decimals);
std::string fixedDecimal(const std::optional<double>& value, int decimals);

}  // namespace yabane
