#pragma once

// A canvas as the bytes of a Windows bitmap file: 400 x 400, 24 bits per pixel, uncompressed.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "stimulus/canvas.h"

namespace yabane {

inline constexpr std::size_t kBmpHeaderSize = 54;
inline constexpr std::size_t kBmpFileSize = kBmpHeaderSize + Canvas::kByteCount;  // 480054

// The file as its header and the canvas's own rows, bottom row first: written one after another
// they are the file, with no copy of the pixels. The canvas must outlive it, unchanged.
class BmpFile {
public:
    explicit BmpFile(const Canvas& canvas);
    BmpFile(const BmpFile&) = delete;  // the first piece points into the object itself
    BmpFile& operator=(const BmpFile&) = delete;
    std::span<const std::span<const std::uint8_t>> pieces() const { return pieces_; }

private:
    std::array<std::uint8_t, kBmpHeaderSize> header_{};
    std::array<std::span<const std::uint8_t>, 1 + Canvas::kHeight> pieces_;
};

std::vector<std::uint8_t> encodeBmp(const Canvas& canvas);

}  // namespace yabane
