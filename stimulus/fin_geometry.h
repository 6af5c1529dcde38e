#pragma once

// The horizontal and vertical offset of a fin end from its corner:
//   cx = Round(cos(theta * pi / 180) * length), sy = Round(sin(theta * pi / 180) * length),
// every step in 64-bit-mantissa arithmetic (stimulus/extended.h, the same bits on every target),
// each intermediate rounded to nearest: theta * pi (pi to 64 bits of mantissa), then / 180, then
// the cosine or sine (correctly rounded), then * length, then Round (ties to even); the result is
// truncated to 32 bits. The precision decides the halves: length 51 at theta 120 gives cx = -26 and
// at theta 60 gives cx = 25 (double precision would give -25 and 26).

#include <cstdint>

namespace yabane {

struct FinOffsets {
    std::int32_t cx;
    std::int32_t sy;
};

FinOffsets finOffsets(std::int32_t theta, std::int32_t length);

}  // namespace yabane
