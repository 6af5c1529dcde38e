#pragma once

// Half of a whole number rounded to the nearest integer, ties to even, as the extended-precision
// Round(v / 2) gives it (v / 2 is exact there): 75 → 38 (37.5), 149 → 74 (74.5), -51 → -26 (-25.5),
// -25 → -12 (-12.5).

#include <cstdint>

namespace yabane {

constexpr std::int64_t halfRounded(std::int64_t v)
{
    const std::int64_t floor = v >> 1;  // arithmetic: rounds towards minus infinity
    if ((v & 1) == 0)
        return floor;
    return (floor & 1) == 0 ? floor : floor + 1;
}

}  // namespace yabane
