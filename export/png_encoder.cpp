#include "export/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace yabane {
namespace {

// The canvas's colours, when there are at most 256, and each pixel's index.
struct Palette {
    std::array<png_color, 256> colours{};
    int count = 0;
    std::vector<std::uint8_t> indices;  // one byte a pixel, rows top first
};

bool makePalette(const Canvas& canvas, Palette& palette)
{
    palette.indices.resize(std::size_t{Canvas::kWidth} * Canvas::kHeight);
    const std::uint8_t* p = canvas.bytes().data();
    std::uint32_t last = 0xFFFFFFFF;  // no colour: the canvas's are 24-bit
    std::uint8_t lastIndex = 0;
    for (std::size_t i = 0; i < palette.indices.size(); ++i, p += 3) {
        const std::uint32_t colour = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
        if (colour != last) {
            int k = 0;
            while (k < palette.count && !(palette.colours[k].blue == p[0] && palette.colours[k].green == p[1] &&
                                          palette.colours[k].red == p[2]))
                ++k;
            if (k == palette.count) {
                if (k == 256)
                    return false;
                palette.colours[k] = png_color{p[2], p[1], p[0]};
                ++palette.count;
            }
            last = colour;
            lastIndex = static_cast<std::uint8_t>(k);
        }
        palette.indices[i] = lastIndex;
    }
    return true;
}

int bitsFor(int colours)
{
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// Packs one row of indices, the leftmost pixel in the highest bits.
void packRow(const std::uint8_t* indices, int bits, std::uint8_t* out)
{
    if (bits == 8) {
        std::copy(indices, indices + Canvas::kWidth, out);
        return;
    }
    const int perByte = 8 / bits;
    for (int x = 0; x < Canvas::kWidth; x += perByte) {
        std::uint8_t byte = 0;
        for (int k = 0; k < perByte; ++k)
            byte = static_cast<std::uint8_t>(byte | indices[x + k] << (8 - bits * (k + 1)));
        out[x / perByte] = byte;
    }
}

void append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flush(png_structp) {}

// libpng reports an error by jumping back to the writer's setjmp; its message is kept here.
struct Failure {
    char message[128] = "";
};

void fail(png_structp png, png_const_charp message)
{
    auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void warn(png_structp, png_const_charp) {}

// Everything libpng may jump out of; only plain data lives here (a jump skips no destructor).
bool writeImage(png_structp png, png_infop info, const Canvas& canvas, const Palette* palette, int bits)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, Canvas::kWidth, Canvas::kHeight, bits,
                 palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette)
        png_set_PLTE(png, info, palette->colours.data(), palette->count);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    // Run-length matching looks back one byte only: a small window and hash do the same work.
    png_set_compression_window_bits(png, 12);
    png_set_compression_mem_level(png, 4);
    png_write_info(png, info);
    if (palette) {
        std::array<std::uint8_t, Canvas::kWidth> row{};
        for (int y = 0; y < Canvas::kHeight; ++y) {
            packRow(palette->indices.data() + std::size_t(y) * Canvas::kWidth, bits, row.data());
            png_write_row(png, row.data());
        }
    } else {
        png_set_bgr(png);  // as the canvas holds its pixels
        for (int y = 0; y < Canvas::kHeight; ++y)
            png_write_row(png, canvas.row(y).data());
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Canvas& canvas)
{
    Palette palette;
    const bool indexed = makePalette(canvas, palette);
    std::vector<std::uint8_t> out;
    out.reserve(16 * 1024);
    Failure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, fail, warn);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info) {
        png_set_write_fn(png, &out, append, flush);
        written = writeImage(png, info, canvas, indexed ? &palette : nullptr, indexed ? bitsFor(palette.count) : 8);
    }
    png_destroy_write_struct(&png, &info);
    if (!written)
        throw std::runtime_error(std::string("PNG: ") + (failure.message[0] ? failure.message : "out of memory"));
    return out;
}

}  // namespace yabane
