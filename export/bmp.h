#pragma once

// A canvas as the bytes of a Windows bitmap file: 400 x 400, 24 bits per pixel, uncompressed.

#include <cstdint>
#include <vector>

#include "stimulus/canvas.h"

namespace yabane {

inline constexpr std::size_t kBmpHeaderSize = 54;
inline constexpr std::size_t kBmpFileSize = kBmpHeaderSize + Canvas::kByteCount;  // 480054

std::vector<std::uint8_t> encodeBmp(const Canvas& canvas);

} // namespace yabane
