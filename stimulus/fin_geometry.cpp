/*
 * Scales the cosine and sine of theta degrees by length; theta needs no prior reduction, since
 * 32-bit angles stay far inside the 2^52 domain.
 */
#include "stimulus/fin_geometry.h"

#include "stimulus/extended.h"
#include "stimulus/wrapping.h"

namespace yabane {

FinOffsets finOffsets(std::int32_t theta, std::int32_t length)
{
    const Extended radians = Extended::fromInteger(theta) * Extended::pi() / Extended::fromInteger(180);
    const Extended extent = Extended::fromInteger(length);
    const auto [sine, cosine] = radians.sineCosine();
    return {wrap32((cosine * extent).roundToInteger()), wrap32((sine * extent).roundToInteger())};
}

}  // namespace yabane
