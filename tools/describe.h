#pragma once

// The geometry of a rendered stimulus pair as JSON: the parameters as read, and for each figure the
// regions (first and last column and row), the fills (mode and the corners or end points handed to
// the canvas), the fins (start, excluded end, visible) and the frames, all taken from the draw
// itself.

#include <string>

#include "tools/render.h"

namespace yabane::render {

std::string describe(const Rendered& rendered);

}  // namespace yabane::render
