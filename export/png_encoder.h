#pragma once

// A canvas as the bytes of a PNG file: 400 x 400, 8-bit RGB, written by libpng's simplified
// interface (no metadata chunks, so the same pixels give the same bytes with the same libpng).

#include <cstdint>
#include <vector>

#include "stimulus/canvas.h"

namespace yabane {

std::vector<std::uint8_t> encodePng(const Canvas& canvas);

} // namespace yabane
