/*
 * Repacks a canvas's pixels into a buffer the caller owns and can reuse.
 */
#include "web/core/rgba.h"

#include <cstring>

namespace yabane {

void toRgba(const Canvas& canvas, std::vector<std::uint8_t>& rgba)
{
    const auto bytes = canvas.bytes();
    rgba.resize(bytes.size() / 3 * 4);
    // Taken after the resize, which can move the buffer.
    std::uint8_t* out = rgba.data();
    for (std::size_t i = 0; i < bytes.size(); i += 3, out += 4) {
        // Bytes 1, 2, 3 make 0xFF010203, stored low byte first as 3, 2, 1, 255.
        const std::uint32_t pixel = std::uint32_t{bytes[i + 2]} | std::uint32_t{bytes[i + 1]} << 8 |
                                    std::uint32_t{bytes[i]} << 16 | 0xFF000000u;
        std::memcpy(out, &pixel, sizeof pixel);
    }
}

}  // namespace yabane
