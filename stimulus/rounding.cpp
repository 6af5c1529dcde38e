#include "stimulus/rounding.h"

#include <cfenv>
#include <cmath>

namespace yabane {

std::int64_t Round(long double value)
{
    // llrintl rounds in the current rounding mode; the program never leaves round-to-nearest-even.
    return std::llrintl(value);
}

}  // namespace yabane
