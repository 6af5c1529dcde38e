#pragma once

// The one way a number with decimals is written, in files and on screen: fixed notation with the
// given count of decimals, correctly rounded, a full stop for the point, never a locale's digits
// ("12.50", "-0.333"). An optional number without a value is written as nothing. And the one way
// it is read: the whole text a decimal number in the C locale's form ("12.5", "-3e-2", ".5"; no
// blank, plus sign or hexadecimal), correctly rounded; none for another text or one beyond a
// double's range. Both in the C locale whatever the program's, on every standard library.

#include <optional>
#include <string>
#include <string_view>

namespace yabane {

std::string fixedDecimal(double value, int decimals);
std::string fixedDecimal(const std::optional<double>& value, int decimals);
// As fixedDecimal, for a table or page a reader reads: a value that rounds to zero is "0.00", not
// "-0.00".
std::string shownDecimal(double value, int decimals);
std::string shownDecimal(const std::optional<double>& value, int decimals);

// The same with no trailing zeros, nor a point left alone: 102.5 at 3 decimals is "102.5", 22 is
// "22" (a value the experimenter typed, a rule's bound).
std::string trimmedDecimal(double value, int decimals);

std::optional<double> readDecimal(std::string_view text);

}  // namespace yabane
