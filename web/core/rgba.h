#pragma once

// A canvas's pixels as the browser's ImageData takes them: red, green, blue, alpha.

#include <cstdint>
#include <vector>

#include "stimulus/canvas.h"

namespace yabane {

// Blue, green, red bytes to red, green, blue, alpha: a pixel a 32-bit word (little-endian, as
// WebAssembly is).
void toRgba(const Canvas& canvas, std::vector<std::uint8_t>& rgba);

}  // namespace yabane
