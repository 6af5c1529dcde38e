#pragma once

// Colour values: 32-bit integers laid out as value = R + 256 G + 65536 B (blue, green, red in the
// bytes 2, 1, 0). The encodings add and multiply without masking or clamping, wrapping at 32 bits.
//
// What a value paints: the three low bytes, always. The top byte is ignored, whatever it holds, so
// a negative value or one with bits above the 24th (a brightness above 255 or below 0, the "no
// colour" value 0x1FFFFFFF) paints the colour of its low 24 bits: 300 paints red 44, green 1;
// 256 * 65793 = 0x01010100 paints red 0, green 1, blue 1; -1 * 65793 paints red 255, green 254,
// blue 254. No value is looked up as a system or palette colour.

#include <cstdint>

#include "stimulus/wrapping.h"

namespace yabane {

using ColourValue = std::int32_t;

inline constexpr ColourValue kWhite = 0xFFFFFF;
inline constexpr ColourValue kBlack = 0;
// The component library's value for "no colour".
inline constexpr ColourValue kNoColour = 0x1FFFFFFF;

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

constexpr Rgb paintedColour(ColourValue value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    return Rgb{static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8 & 0xFF),
               static_cast<std::uint8_t>(bits >> 16 & 0xFF)};
}

// red + green * 256 + blue * 65536, wrapping signed 32-bit additions.
constexpr ColourValue regionColour(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    return wrapAdd(wrapAdd(red, wrapMul(green, 256)), wrapMul(blue, 65536));
}

// A brightness b as the grey b * 0x010101, wrapping.
constexpr ColourValue greyColour(std::int32_t brightness)
{
    return wrapMul(brightness, 65793);
}

}  // namespace yabane
