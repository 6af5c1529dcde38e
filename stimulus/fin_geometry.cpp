#include "stimulus/fin_geometry.h"

#include <cmath>
#include <numbers>

#include "stimulus/rounding.h"
#include "stimulus/wrapping.h"

// The fin offsets are Round(length * sin / cos) in exact 64-bit-mantissa arithmetic; fast-math may
// contract, reorder or approximate it, and a fin would move by a pixel.
#ifdef __FAST_MATH__
#error "yabane must not be built with -ffast-math: the fin geometry relies on exact long double arithmetic"
#endif

namespace yabane {

FinOffsets finOffsets(std::int32_t theta, std::int32_t length)
{
    long double radians = static_cast<long double>(theta) * std::numbers::pi_v<long double>;
    radians = radians / 180;
    const long double cosine = std::cos(radians);
    const long double sine = std::sin(radians);
    const long double horizontal = cosine * static_cast<long double>(length);
    const long double vertical = sine * static_cast<long double>(length);
    return {wrap32(Round(horizontal)), wrap32(Round(vertical))};
}

}  // namespace yabane
