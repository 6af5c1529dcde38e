#include "canvas.h"

#include <algorithm>
#include <cstring>

#include "band.h"

namespace yabane {
namespace {

__extension__ typedef __int128 Wide;

std::int64_t floorDiv(Wide a, std::int64_t b)
{
    Wide q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<std::int64_t>(q);
}

} // namespace

Canvas::Canvas()
{
    pixels_.fill(0xFF);
}

void Canvas::setPenWidth(std::int32_t width)
{
    if (width >= 0)
        penWidth_ = width;
}

void Canvas::moveTo(std::int32_t x, std::int32_t y)
{
    position_ = {x, y};
}

void Canvas::lineTo(std::int32_t x, std::int32_t y)
{
    const Point from = position_;
    const Point to{x, y};
    position_ = to;
    if (penStyle_ == PenStyle::Clear || from == to)
        return;
    ++generation_;
    if (penWidth_ <= 1)
        thinLine(from, to, paintedColour(penColor_));
    else
        wideLine(from, to, penWidth_, paintedColour(penColor_));
}

// The pixel of step t along the major axis lies at minor coordinate b0 + floor((2 t db + n) / 2n):
// the nearest to the ideal line, ties upwards. Only the steps that land inside the image are
// visited (at most 400, whatever the line's length); the first is computed with one division and
// the rest by stepping its remainder, which gives the same coordinates.
void Canvas::thinLine(Point from, Point to, Rgb colour)
{
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const std::int64_t a0 = xMajor ? from.x : from.y;
    const std::int64_t b0 = xMajor ? from.y : from.x;
    const std::int64_t da = xMajor ? dx : dy;
    const std::int64_t db = xMajor ? dy : dx;
    const std::int64_t n = da < 0 ? -da : da;
    const std::int64_t sa = da < 0 ? -1 : 1;
    const std::int64_t majorLimit = xMajor ? kWidth : kHeight;
    const std::int64_t minorLimit = xMajor ? kHeight : kWidth;

    // Steps t in [0, n) whose major coordinate a0 + sa * t lies in [0, majorLimit).
    std::int64_t tFirst = sa > 0 ? -a0 : a0 - (majorLimit - 1);
    std::int64_t tLast = sa > 0 ? majorLimit - 1 - a0 : a0;
    tFirst = std::max<std::int64_t>(tFirst, 0);
    tLast = std::min<std::int64_t>(tLast, n - 1);
    if (tFirst > tLast)
        return;

    if (db == 0) {
        if (b0 < 0 || b0 >= minorLimit)
            return;
        const auto first = static_cast<int>(a0 + sa * tFirst), last = static_cast<int>(a0 + sa * tLast);
        const int low = std::min(first, last), high = std::max(first, last);
        if (xMajor)
            fillSpan(static_cast<int>(b0), low, high, colour);
        else
            for (int y = low; y <= high; ++y)
                plot(static_cast<int>(b0), y, colour);
        return;
    }

    const std::int64_t twiceN = 2 * n;
    const Wide start = 2 * Wide{tFirst} * db + n;
    std::int64_t b = b0 + floorDiv(start, twiceN);
    auto remainder = static_cast<std::int64_t>(start - Wide{floorDiv(start, twiceN)} * twiceN);  // in [0, 2n)
    const std::int64_t step = 2 * db;  // |step| <= 2n: at most one carry per step
    for (std::int64_t t = tFirst; t <= tLast; ++t) {
        if (b >= 0 && b < minorLimit) {
            const auto a = static_cast<int>(a0 + sa * t);
            if (xMajor)
                plot(a, static_cast<int>(b), colour);
            else
                plot(static_cast<int>(b), a, colour);
        }
        remainder += step;
        if (remainder >= twiceN) {
            remainder -= twiceN;
            ++b;
        } else if (remainder < 0) {
            remainder += twiceN;
            --b;
        }
    }
}

void Canvas::wideLine(Point from, Point to, std::int32_t width, Rgb colour)
{
    const Band band(from.x, from.y, to.x, to.y, width);
    if (band.covers(kWidth) && band.covers(kHeight)) {
        fillRect(0, 0, kWidth - 1, kHeight - 1, colour);
        return;
    }
    const std::int64_t first = std::max<std::int64_t>(band.firstRow(), 0);
    const std::int64_t last = std::min<std::int64_t>(band.lastRow(), kHeight - 1);
    // Rows the band crosses entirely are gathered and filled together: one block of whole rows.
    std::int64_t fullFrom = -1;
    const auto flushFullRows = [&](std::int64_t end) {
        if (fullFrom >= 0)
            fillRect(0, fullFrom, kWidth - 1, end - 1, colour);
        fullFrom = -1;
    };
    band.forEachRow(first, last, [&](std::int64_t y, const std::optional<Span>& span) {
        if (!span) {
            flushFullRows(y);
            return;
        }
        const std::int64_t left = std::max<std::int64_t>(span->left, 0);
        const std::int64_t right = std::min<std::int64_t>(span->right, kWidth - 1);
        if (left == 0 && right == kWidth - 1) {
            if (fullFrom < 0)
                fullFrom = y;
            return;
        }
        flushFullRows(y);
        if (left <= right)
            fillSpan(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right), colour);
    }, 0, kWidth - 1);
    flushFullRows(last + 1);
}

void Canvas::rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const std::int64_t left = std::min(x1, x2);
    const std::int64_t right = std::max(x1, x2);
    const std::int64_t top = std::min(y1, y2);
    const std::int64_t bottom = std::max(y1, y2);
    ++generation_;
    const Rgb brush = paintedColour(brushColor_);
    if (penStyle_ == PenStyle::Clear) {
        fillRect(left, top, right - 2, bottom - 2, brush);
        return;
    }
    const Rgb pen = paintedColour(penColor_);
    // The spanned pixels: left ... right - 1, top ... bottom - 1.
    const std::int64_t lastColumn = right - 1;
    const std::int64_t lastRow = bottom - 1;
    if (lastColumn < left || lastRow < top)
        return;
    fillRect(left + 1, top + 1, lastColumn - 1, lastRow - 1, brush);
    if (penWidth_ <= 1) {
        fillRect(left, top, lastColumn, top, pen);
        fillRect(left, lastRow, lastColumn, lastRow, pen);
        fillRect(left, top, left, lastRow, pen);
        fillRect(lastColumn, top, lastColumn, lastRow, pen);
        return;
    }
    // Corners lie within the 32-bit range: left <= lastColumn < right and top <= lastRow < bottom.
    const Point corners[] = {{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2},
                             {static_cast<std::int32_t>(lastColumn), y1 < y2 ? y1 : y2},
                             {static_cast<std::int32_t>(lastColumn), static_cast<std::int32_t>(lastRow)},
                             {x1 < x2 ? x1 : x2, static_cast<std::int32_t>(lastRow)}};
    for (int i = 0; i < 4; ++i) {
        const Point a = corners[i];
        const Point b = corners[(i + 1) % 4];
        if (a != b)
            wideLine(a, b, penWidth_, pen);
    }
}

void Canvas::fill(ColorValue colour)
{
    ++generation_;
    const Rgb rgb = paintedColour(colour);
    if (rgb.red == rgb.green && rgb.green == rgb.blue) {
        std::memset(pixels_.data(), rgb.red, pixels_.size());
        return;
    }
    fillSpan(0, 0, kWidth - 1, rgb);
    for (int y = 1; y < kHeight; ++y)
        std::memcpy(pixels_.data() + std::size_t(y) * kStride, pixels_.data(), kStride);
}

// Inclusive bounds, clipped here.
void Canvas::fillRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, Rgb colour)
{
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, kWidth - 1);
    bottom = std::min<std::int64_t>(bottom, kHeight - 1);
    if (left > right || top > bottom)
        return;
    if (colour.red == colour.green && colour.green == colour.blue) {
        if (left == 0 && right == kWidth - 1) {  // whole rows lie next to each other
            std::memset(pixels_.data() + std::size_t(top) * kStride, colour.red, std::size_t(bottom - top + 1) * kStride);
            return;
        }
        for (std::int64_t y = top; y <= bottom; ++y)
            fillSpan(static_cast<int>(y), static_cast<int>(left), static_cast<int>(right), colour);
        return;
    }
    // The first row is painted, the others copied from it.
    fillSpan(static_cast<int>(top), static_cast<int>(left), static_cast<int>(right), colour);
    const std::size_t offset = std::size_t(left) * kBytesPerPixel;
    const std::size_t length = std::size_t(right - left + 1) * kBytesPerPixel;
    const std::uint8_t* first = pixels_.data() + std::size_t(top) * kStride + offset;
    for (std::int64_t y = top + 1; y <= bottom; ++y)
        std::memcpy(pixels_.data() + std::size_t(y) * kStride + offset, first, length);
}

// Inclusive bounds inside the image.
void Canvas::fillSpan(int y, int left, int right, Rgb colour)
{
    std::uint8_t* p = pixels_.data() + std::size_t(y) * kStride + std::size_t(left) * kBytesPerPixel;
    const auto count = std::size_t(right - left + 1);
    if (colour.red == colour.green && colour.green == colour.blue) {
        std::memset(p, colour.red, count * kBytesPerPixel);
        return;
    }
    // One pixel, then the run doubled from itself.
    p[0] = colour.blue;
    p[1] = colour.green;
    p[2] = colour.red;
    const std::size_t total = count * kBytesPerPixel;
    for (std::size_t done = kBytesPerPixel; done < total;) {
        const std::size_t chunk = std::min(done, total - done);
        std::memcpy(p + done, p, chunk);
        done += chunk;
    }
}

Rgb Canvas::pixel(int x, int y) const
{
    const std::uint8_t* p = pixels_.data() + std::size_t(y) * kStride + std::size_t(x) * kBytesPerPixel;
    return Rgb{p[2], p[1], p[0]};
}

std::span<const std::uint8_t> Canvas::row(int y) const
{
    return std::span<const std::uint8_t>(pixels_).subspan(std::size_t(y) * kStride, kStride);
}

} // namespace yabane
