#pragma once

// A band's pixels on one row worked out directly, by its own arithmetic, from the band's doubled
// geometry: the end discs by an exact integer square root, the body by solving its two pairs of
// linear bounds. The canvas's row walker must give the same spans.

#include <cstdint>
#include <optional>

#include "stimulus/band.h"

namespace yabane::testing {

std::optional<Span> directSpan(const Band& band, std::int64_t row);

}  // namespace yabane::testing
