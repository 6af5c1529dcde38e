#include "stimulus/canvas.h"

#include <algorithm>
#include <array>

#include "stimulus/wide_integer.h"

namespace yabane {
// The white of a fresh image is painted, like any drawing, when the pixels are first read: a
// canvas that is never read never touches its memory.
Canvas::Canvas(std::size_t pendingLimit) : pending_(pendingLimit)
{
    pending_.cover(paintedColour(kWhite));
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
        thinLine(from, to, paintedColour(penColour_));
    else
        wideLine(from, to, penWidth_, paintedColour(penColour_));
}

// The pixel of step t along the major axis lies at minor coordinate b0 + floor((2 t db + n) / 2n):
// the nearest to the ideal line, ties upwards. Only the steps that land inside the image are
// visited (at most 400, whatever the line's length); the first is computed with one division and
// the rest by stepping its remainder, which gives the same coordinates. The pixels become runs, one
// per row: along a row the line's pixels lie next to each other.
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

    if (db == 0) {  // a straight row or column: one block
        if (b0 < 0 || b0 >= minorLimit)
            return;
        const std::int64_t first = a0 + sa * tFirst, last = a0 + sa * tLast;
        const std::int64_t low = std::min(first, last), high = std::max(first, last);
        if (xMajor)
            addBlock(low, b0, high, b0, colour);
        else
            addBlock(b0, low, b0, high, colour);
        return;
    }
    // The current run: pixels of one row next to each other. There is at most one run per step.
    std::array<RowRun, std::max(kWidth, kHeight)> runs;
    std::size_t count = 0;
    int runRow = -1, runLeft = 0, runRight = -1;
    const auto plot = [&](int x, int y) {
        if (y == runRow && (x == runRight + 1 || x == runLeft - 1)) {
            runLeft = std::min(runLeft, x);
            runRight = std::max(runRight, x);
            return;
        }
        if (runRow >= 0)
            runs[count++] = {runRow, runLeft, runRight};
        runRow = y;
        runLeft = runRight = x;
    };
    const std::int64_t twiceN = 2 * n;
    const Wide start = 2 * Wide{tFirst} * db + n;
    const std::int64_t q = static_cast<std::int64_t>(floorDiv(start, twiceN));
    std::int64_t b = b0 + q;
    auto remainder = static_cast<std::int64_t>(start - Wide{q} * twiceN);  // in [0, 2n)
    const std::int64_t step = 2 * db;                                      // |step| <= 2n: at most one carry per step
    for (std::int64_t t = tFirst; t <= tLast; ++t) {
        if (b >= 0 && b < minorLimit) {
            const auto a = static_cast<int>(a0 + sa * t);
            if (xMajor)
                plot(a, static_cast<int>(b));
            else
                plot(static_cast<int>(b), a);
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
    if (runRow >= 0)
        runs[count++] = {runRow, runLeft, runRight};
    // Rows in increasing order, for painting from the top.
    if (count > 1 && runs[0].row > runs[count - 1].row)
        std::reverse(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(count));
    pending_.addRuns(colour, std::span(runs.data(), count), rows());
}

void Canvas::wideLine(Point from, Point to, std::int32_t width, Rgb colour)
{
    Band band(from.x, from.y, to.x, to.y, width);
    static_assert(kWidth == kHeight, "the band's image tests take a square");
    if (!band.meets(kWidth))
        return;
    if (band.covers(kWidth)) {
        pending_.cover(colour);
        return;
    }
    const std::int64_t first = std::max<std::int64_t>(band.firstRow(), 0);
    const std::int64_t last = std::min<std::int64_t>(band.lastRow(), kHeight - 1);
    if (first > last)
        return;
    pending_.addBand(colour, band, static_cast<int>(first), static_cast<int>(last), rows());
}

void Canvas::rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const std::int64_t left = std::min(x1, x2);
    const std::int64_t right = std::max(x1, x2);
    const std::int64_t top = std::min(y1, y2);
    const std::int64_t bottom = std::max(y1, y2);
    ++generation_;
    const Rgb brush = paintedColour(brushColour_);
    if (penStyle_ == PenStyle::Clear) {
        addBlock(left, top, right - 2, bottom - 2, brush);
        return;
    }
    const Rgb pen = paintedColour(penColour_);
    // The spanned pixels: left ... right - 1, top ... bottom - 1.
    const std::int64_t lastColumn = right - 1;
    const std::int64_t lastRow = bottom - 1;
    if (lastColumn < left || lastRow < top)
        return;
    addBlock(left + 1, top + 1, lastColumn - 1, lastRow - 1, brush);
    if (penWidth_ <= 1) {
        addBlock(left, top, lastColumn, top, pen);
        addBlock(left, lastRow, lastColumn, lastRow, pen);
        addBlock(left, top, left, lastRow, pen);
        addBlock(lastColumn, top, lastColumn, lastRow, pen);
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

void Canvas::fill(ColourValue colour)
{
    ++generation_;
    pending_.cover(paintedColour(colour));
}

void Canvas::addBlock(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, Rgb colour)
{
    left = std::max<std::int64_t>(left, 0);
    top = std::max<std::int64_t>(top, 0);
    right = std::min<std::int64_t>(right, kWidth - 1);
    bottom = std::min<std::int64_t>(bottom, kHeight - 1);
    if (left > right || top > bottom)
        return;
    if (left == 0 && top == 0 && right == kWidth - 1 && bottom == kHeight - 1) {
        pending_.cover(colour);
        return;
    }
    pending_.addBlock(colour, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                      static_cast<int>(bottom), rows());
}

Rgb Canvas::pixel(int x, int y) const
{
    pending_.paint(rows());
    if (const auto colour = pending_.unwrittenRow(y))
        return *colour;
    const std::uint8_t* p = pixels_.data() + std::size_t(y) * kStride + std::size_t(x) * kBytesPerPixel;
    return Rgb{p[2], p[1], p[0]};
}

std::span<const std::uint8_t> Canvas::bytes() const
{
    pending_.paint(rows());
    pending_.write(rows(), 0, kHeight - 1);
    return pixels_;
}

std::span<const std::uint8_t> Canvas::row(int y) const
{
    pending_.paint(rows());
    if (const auto colour = pending_.unwrittenRow(y)) {
        if (uniformColour_ != colour) {
            for (std::size_t i = 0; i < uniformRow_.size(); i += kBytesPerPixel) {
                uniformRow_[i] = colour->blue;
                uniformRow_[i + 1] = colour->green;
                uniformRow_[i + 2] = colour->red;
            }
            uniformColour_ = colour;
        }
        return uniformRow_;
    }
    return std::span<const std::uint8_t>(pixels_).subspan(std::size_t(y) * kStride, kStride);
}

}  // namespace yabane
