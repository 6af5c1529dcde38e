#pragma once

// Round to the nearest integer, ties to even, on extended (64-bit mantissa) values:
// Round(75.5) = 76, Round(74.5) = 74, Round(-25.5) = -26.

#include <cstdint>
#include <limits>

namespace yabane {

static_assert(std::numeric_limits<long double>::digits == 64,
              "yabane needs long double with a 64-bit mantissa (x87 extended precision): the fin "
              "offsets round differently in any other precision. Build for x86 / x86-64 with GCC or Clang.");

// Values beyond the 64-bit range do not occur in the geometry (every argument is below 2^33 in
// magnitude); for them the result is the processor's "integer indefinite" value.
std::int64_t Round(long double value);

}  // namespace yabane
