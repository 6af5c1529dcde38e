#include "export/png_encoder.h"

#include <png.h>
#include <stdexcept>
#include <string>

namespace yabane {

std::vector<std::uint8_t> encodePng(const Canvas& canvas)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = Canvas::kWidth;
    image.height = Canvas::kHeight;
    image.format = PNG_FORMAT_BGR;  // as the canvas holds its pixels

    png_alloc_size_t size = 0;
    const void* pixels = canvas.bytes().data();
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, Canvas::kStride, nullptr))
        throw std::runtime_error(std::string("PNG: ") + image.message);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, Canvas::kStride, nullptr))
        throw std::runtime_error(std::string("PNG: ") + image.message);
    out.resize(size);
    return out;
}

} // namespace yabane
