#include "stimulus/canvas.h"

#include <algorithm>
#include <cstring>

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

bool isGrey(Rgb c)
{
    return c.red == c.green && c.green == c.blue;
}

// The columns of one row already painted by shapes above, as sorted disjoint intervals.
class RowCoverage {
public:
    bool full() const { return count_ == 1 && intervals_[0].left == 0 && intervals_[0].right == Canvas::kWidth - 1; }

    // Calls paint(left, right) for each part of left ... right not yet covered, then covers it.
    template <class Paint>
    void paintUncovered(int left, int right, Paint paint)
    {
        int x = left;
        for (int i = 0; i < count_ && x <= right; ++i) {
            const Interval& iv = intervals_[i];
            if (iv.right < x)
                continue;
            if (iv.left > right)
                break;
            if (iv.left > x)
                paint(x, iv.left - 1);
            x = std::max(x, iv.right + 1);
        }
        if (x <= right)
            paint(x, right);
        add(left, right);
    }

private:
    struct Interval {
        int left, right;
    };

    void add(int left, int right)
    {
        // Merge with every interval it meets or touches; keep the order.
        int i = 0;
        while (i < count_ && intervals_[i].right < left - 1)
            ++i;
        int j = i;
        while (j < count_ && intervals_[j].left <= right + 1) {
            left = std::min(left, intervals_[j].left);
            right = std::max(right, intervals_[j].right);
            ++j;
        }
        const int removed = j - i;
        if (removed == 0) {
            std::copy_backward(intervals_ + i, intervals_ + count_, intervals_ + count_ + 1);
            ++count_;
        } else if (removed > 1) {
            std::copy(intervals_ + j, intervals_ + count_, intervals_ + i + 1);
            count_ -= removed - 1;
        }
        intervals_[i] = {left, right};
    }

    // Each shape adds at most one interval: there are never more than the shapes, plus one.
    Interval intervals_[2 * 64 + 2];
    int count_ = 0;
};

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
    makeRoom();
    const std::size_t firstRun = runs_.size();
    // The current run: pixels of one row next to each other.
    int runRow = -1, runLeft = 0, runRight = -1;
    const auto plot = [&](int x, int y) {
        if (y == runRow && (x == runRight + 1 || x == runLeft - 1)) {
            runLeft = std::min(runLeft, x);
            runRight = std::max(runRight, x);
            return;
        }
        if (runRow >= 0)
            runs_.push_back({runRow, runLeft, runRight});
        runRow = y;
        runLeft = runRight = x;
    };
    const std::int64_t twiceN = 2 * n;
    const Wide start = 2 * Wide{tFirst} * db + n;
    const std::int64_t q = floorDiv(start, twiceN);
    std::int64_t b = b0 + q;
    auto remainder = static_cast<std::int64_t>(start - Wide{q} * twiceN);  // in [0, 2n)
    const std::int64_t step = 2 * db;  // |step| <= 2n: at most one carry per step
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
        runs_.push_back({runRow, runLeft, runRight});
    const std::size_t count = runs_.size() - firstRun;
    if (count == 0)
        return;
    // Rows in increasing order, for painting from the top.
    if (runs_[firstRun].row > runs_.back().row)
        std::reverse(runs_.begin() + static_cast<std::ptrdiff_t>(firstRun), runs_.end());
    shapes_.push_back({Shape::Kind::Runs, colour, runs_[firstRun].row, runs_.back().row, 0, 0, firstRun, count});
}

void Canvas::wideLine(Point from, Point to, std::int32_t width, Rgb colour)
{
    Band band(from.x, from.y, to.x, to.y, width);
    if (band.covers(kWidth) && band.covers(kHeight)) {
        cover(colour);
        return;
    }
    const std::int64_t first = std::max<std::int64_t>(band.firstRow(), 0);
    const std::int64_t last = std::min<std::int64_t>(band.lastRow(), kHeight - 1);
    if (first > last)
        return;
    makeRoom();
    bands_.push_back(band);
    shapes_.push_back(
        {Shape::Kind::Band, colour, static_cast<int>(first), static_cast<int>(last), 0, 0, bands_.size() - 1, 0});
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
    cover(paintedColour(colour));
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
        cover(colour);
        return;
    }
    makeRoom();
    shapes_.push_back({Shape::Kind::Block, colour, static_cast<int>(top), static_cast<int>(bottom),
                       static_cast<int>(left), static_cast<int>(right), 0, 0});
}

// Pending shapes are bounded: before another is made, a full list is painted.
void Canvas::makeRoom()
{
    if (shapes_.size() >= kMaxShapes)
        settle();
}

// Everything drawn so far is hidden under the colour.
void Canvas::cover(Rgb colour)
{
    shapes_.clear();
    bands_.clear();
    runs_.clear();
    background_ = colour;
}

// Paints the background, if the image was covered, then the pending shapes row by row, the
// latest first, each onto the columns no later shape has taken.
void Canvas::settle() const
{
    if (shapes_.empty() && !background_)
        return;
    std::vector<Band::RowWalker> walkers;
    std::vector<std::size_t> walkerOf(shapes_.size()), nextRun(shapes_.size());
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        const Shape& s = shapes_[i];
        if (s.kind == Shape::Kind::Band) {
            walkerOf[i] = walkers.size();
            walkers.emplace_back(bands_[s.index], s.top, 0, kWidth - 1);
        }
        nextRun[i] = s.index;
    }
    int top = kHeight, bottom = -1;
    for (const Shape& s : shapes_) {
        top = std::min(top, s.top);
        bottom = std::max(bottom, s.bottom);
    }
    // The background goes down whole, in one block: cheaper than the pieces the shapes leave.
    if (background_)
        fillRows(0, kHeight - 1, *background_);

    for (int y = top; y <= bottom; ++y) {
        RowCoverage coverage;
        for (std::size_t k = shapes_.size(); k-- > 0 && !coverage.full();) {
            const Shape& s = shapes_[k];
            if (y < s.top || y > s.bottom)
                continue;
            const auto paint = [&](int left, int right) { fillSpan(y, left, right, s.colour); };
            switch (s.kind) {
            case Shape::Kind::Block:
                coverage.paintUncovered(s.left, s.right, paint);
                break;
            case Shape::Kind::Band: {
                Band::RowWalker& walker = walkers[walkerOf[k]];
                walker.advanceTo(y);
                if (const auto span = walker.span()) {
                    const auto left = static_cast<int>(std::max<std::int64_t>(span->left, 0));
                    const auto right = static_cast<int>(std::min<std::int64_t>(span->right, kWidth - 1));
                    if (left <= right)
                        coverage.paintUncovered(left, right, paint);
                }
                break;
            }
            case Shape::Kind::Runs: {
                std::size_t& i = nextRun[k];
                const std::size_t end = s.index + s.count;
                while (i < end && runs_[i].row < y)
                    ++i;
                if (i < end && runs_[i].row == y)
                    coverage.paintUncovered(runs_[i].left, runs_[i].right, paint);
                break;
            }
            }
        }
    }
    shapes_.clear();
    bands_.clear();
    runs_.clear();
    background_.reset();
}

// Whole rows first ... last (none when last < first).
void Canvas::fillRows(int first, int last, Rgb colour) const
{
    if (first > last)
        return;
    std::uint8_t* start = pixels_.data() + std::size_t(first) * kStride;
    if (isGrey(colour)) {
        std::memset(start, colour.red, std::size_t(last - first + 1) * kStride);
        return;
    }
    fillSpan(first, 0, kWidth - 1, colour);
    for (int y = first + 1; y <= last; ++y)
        std::memcpy(pixels_.data() + std::size_t(y) * kStride, start, kStride);
}

// Inclusive bounds inside the image.
void Canvas::fillSpan(int y, int left, int right, Rgb colour) const
{
    std::uint8_t* p = pixels_.data() + std::size_t(y) * kStride + std::size_t(left) * kBytesPerPixel;
    const auto count = std::size_t(right - left + 1);
    if (isGrey(colour)) {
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
    settle();
    const std::uint8_t* p = pixels_.data() + std::size_t(y) * kStride + std::size_t(x) * kBytesPerPixel;
    return Rgb{p[2], p[1], p[0]};
}

std::span<const std::uint8_t> Canvas::bytes() const
{
    settle();
    return pixels_;
}

std::span<const std::uint8_t> Canvas::row(int y) const
{
    settle();
    return std::span<const std::uint8_t>(pixels_).subspan(std::size_t(y) * kStride, kStride);
}

} // namespace yabane
