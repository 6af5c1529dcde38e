#pragma once

// The integer conversion every parameter field goes through.
//
// Accepted, applied to the text exactly as typed:
//   leading blanks (code 32 only, a tab is not a blank), then either
//   - an optional "+" or "-" and one or more decimal digits, value in -2147483648 ... 2147483647, or
//   - a prefix "$", "x", "X", "0x" or "0X" (no sign) and one or more hex digits of either case, at
//     most 8 significant ones, taken as a 32-bit pattern ("$FFFFFFFF" is -1);
//   nothing after the digits.
// Everything else fails: "", "-", "0x", "+$1", "1.5", "12 ", full-width digits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace yabane {

// A field's text is not an integer; text() is the field's whole text.
class ConversionError : public Error {
public:
    ConversionError(Words message, std::string text) : Error(std::move(message)), text_(std::move(text)) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

std::optional<std::int32_t> tryParseInteger(std::string_view text);

// Throws ConversionError with the message notAnIntegerMessage(text).
std::int32_t parseInteger(std::string_view text);

// "'<text>' は整数ではありません": the whole text, leading blanks included.
Words notAnIntegerMessage(std::string_view text);

// How a spin editor reads its own text: an integer, or 0 (its minimum) for anything else.
std::int32_t spinEditValue(std::string_view text);

}  // namespace yabane
