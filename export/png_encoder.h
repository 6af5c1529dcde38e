#pragma once

// A canvas as the bytes of a PNG file, 400 x 400, no metadata chunks, so the same pixels always
// give the same bytes with the same libpng and zlib.
//
// Stimuli are a few colours in long runs, so the file is written as small as it can be read back
// exactly: with at most 256 colours as a palette image (1, 2, 4 or 8 bits a pixel, the palette in
// the order the colours first appear, rows top first, left to right), otherwise as 8-bit RGB. Each
// row is filtered with "up" (a row equal to the one above becomes zeros) and compressed by zlib at
// level 1 with run-length matching, which for such images is several times faster than the usual
// adaptive filters at level 6 for files of about the same size.

#include <cstdint>
#include <vector>

#include "stimulus/canvas.h"

namespace yabane {

std::vector<std::uint8_t> encodePng(const Canvas& canvas);

}  // namespace yabane
