#include "export/bmp.h"

#include <algorithm>

namespace yabane {
namespace {

void put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

BmpFile::BmpFile(const Canvas& canvas)
{
    std::uint8_t* h = header_.data();
    // File header, little-endian throughout.
    h[0] = 'B';  //  0  file type "BM"
    h[1] = 'M';
    put32(h + 2, static_cast<std::uint32_t>(kBmpFileSize));  //  2  file size
    put16(h + 6, 0);                                         //  6  reserved
    put16(h + 8, 0);                                         //  8  reserved
    put32(h + 10, kBmpHeaderSize);                           // 10  offset of the pixel data
    // Info header.
    put32(h + 14, 40);                                              // 14  info header size
    put32(h + 18, Canvas::kWidth);                                  // 18  width
    put32(h + 22, Canvas::kHeight);                                 // 22  height (positive: bottom-up rows)
    put16(h + 26, 1);                                               // 26  planes
    put16(h + 28, 24);                                              // 28  bits per pixel
    put32(h + 30, 0);                                               // 30  compression: none
    put32(h + 34, static_cast<std::uint32_t>(Canvas::kByteCount));  // 34  image size
    put32(h + 38, 0);                                               // 38  horizontal resolution
    put32(h + 42, 0);                                               // 42  vertical resolution
    put32(h + 46, 0);                                               // 46  colours used
    put32(h + 50, 0);                                               // 50  important colours

    // Pixels: bottom row first, each blue-green-red, as the canvas holds them; 1200 bytes a row
    // is a multiple of four, so no padding.
    pieces_[0] = header_;
    for (int y = 0; y < Canvas::kHeight; ++y)
        pieces_[std::size_t(Canvas::kHeight - y)] = canvas.row(y);
}

std::vector<std::uint8_t> encodeBmp(const Canvas& canvas)
{
    const BmpFile file(canvas);
    std::vector<std::uint8_t> out;
    out.reserve(kBmpFileSize);
    for (const auto& piece : file.pieces())
        out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

}  // namespace yabane
