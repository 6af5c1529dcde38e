#include "stimulus/pending_shapes.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace yabane {
namespace {

bool isGrey(Rgb c)
{
    return c.red == c.green && c.green == c.blue;
}

// Inclusive bounds inside the image.
void fillSpan(const PixelRows& image, int y, int left, int right, Rgb colour)
{
    std::uint8_t* p = image.data + std::size_t(y) * std::size_t(image.stride) + std::size_t(left) * 3;
    const std::size_t total = std::size_t(right - left + 1) * 3;
    if (isGrey(colour)) {
        std::memset(p, colour.red, total);
        return;
    }
    // One pixel, then the run doubled from itself.
    p[0] = colour.blue;
    p[1] = colour.green;
    p[2] = colour.red;
    for (std::size_t done = 3; done < total;) {
        const std::size_t chunk = std::min(done, total - done);
        std::memcpy(p + done, p, chunk);
        done += chunk;
    }
}

// Rows top ... bottom in one colour.
void fillRows(const PixelRows& image, int top, int bottom, Rgb colour)
{
    if (top > bottom)
        return;
    const std::size_t rowBytes = std::size_t(image.stride);
    std::uint8_t* first = image.data + std::size_t(top) * rowBytes;
    if (isGrey(colour)) {
        std::memset(first, colour.red, rowBytes * std::size_t(bottom - top + 1));
        return;
    }
    fillSpan(image, top, 0, image.width - 1, colour);
    for (int y = top + 1; y <= bottom; ++y)
        std::memcpy(image.data + std::size_t(y) * rowBytes, first, rowBytes);
}

// The columns of one row already painted by later shapes, as sorted disjoint intervals. Each shape
// adds at most one interval, so there are never more than the shapes plus one.
class RowCoverage {
public:
    explicit RowCoverage(int width) : width_(width) {}

    bool full() const { return count_ == 1 && intervals_[0].left == 0 && intervals_[0].right == width_ - 1; }

    // Calls f(left, right) for each covered interval, left to right.
    template <class F>
    void forEachInterval(F f) const
    {
        for (int i = 0; i < count_; ++i)
            f(intervals_[i].left, intervals_[i].right);
    }

    // Whether every column of left ... right is covered already.
    bool covers(int left, int right) const
    {
        for (int i = 0; i < count_ && intervals_[i].left <= left; ++i)
            if (intervals_[i].right >= right)
                return true;
        return false;
    }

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

    int width_;
    Interval intervals_[PendingShapes::kLimit + 1];
    int count_ = 0;
};

}  // namespace

PendingShapes::PendingShapes(std::size_t limit) : limit_(std::clamp<std::size_t>(limit, 1, kLimit))
{
    shapes_.reserve(limit_);
    painters_.reserve(limit_);
    reach_.reserve(limit_);
}

template <class Kind>
void PendingShapes::add(Rgb colour, int top, int bottom, const Kind& kind, const PixelRows& pixels)
{
    if (shapes_.size() >= limit_)
        paint(pixels);
    shapes_.emplace_back(colour, top, bottom, kind);
    if (limit_ == 1)
        paint(pixels);
}

void PendingShapes::addBlock(Rgb colour, int left, int top, int right, int bottom, const PixelRows& pixels)
{
    add(colour, top, bottom, Block{left, right}, pixels);
}

void PendingShapes::addBand(Rgb colour, const Band& band, int top, int bottom, const PixelRows& pixels)
{
    add(colour, top, bottom, band, pixels);
}

void PendingShapes::addRuns(Rgb colour, std::span<const RowRun> runs, const PixelRows& pixels)
{
    if (runs.empty())
        return;
    if (shapes_.size() >= limit_)
        paint(pixels);
    const std::size_t first = runs_.size();
    runs_.insert(runs_.end(), runs.begin(), runs.end());
    add(colour, runs.front().row, runs.back().row, Runs{first, runs.size()}, pixels);
}

void PendingShapes::cover(Rgb colour)
{
    shapes_.clear();
    runs_.clear();
    background_ = colour;
}

void PendingShapes::paint(const PixelRows& pixels)
{
    if (shapes_.empty() && !background_)
        return;
    // The background is not written: every row is its colour until a shape reaches it or it is
    // read whole.
    if (background_) {
        unwritten_ = background_;
        writtenTop_ = 0;
        writtenBottom_ = -1;
    }

    // The painters' storage is kept from paint to paint: painting makes no allocation. The
    // columns each shape can reach: on a row where later shapes cover them all, it is passed over
    // without working out its span.
    painters_.clear();
    reach_.clear();
    int top = pixels.height, bottom = -1;
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        const Shape& s = shapes_[i];
        top = std::min(top, s.top);
        bottom = std::max(bottom, s.bottom);
        if (const auto* block = std::get_if<Block>(&s.kind)) {
            painters_.emplace_back(BlockRows{{block->left, block->right}});
            reach_.push_back({block->left, block->right});
        } else if (const auto* band = std::get_if<Band>(&s.kind)) {
            if (band->walksNarrow(s.top, s.bottom))
                painters_.emplace_back(
                    BandRows<Band::NarrowRowWalker>{{*band, s.top, 0, pixels.width - 1}, pixels.width});
            else
                painters_.emplace_back(BandRows<Band::RowWalker>{{*band, s.top, 0, pixels.width - 1}, pixels.width});
            reach_.push_back({static_cast<int>(std::max<std::int64_t>(band->firstColumn(), 0)),
                              static_cast<int>(std::min<std::int64_t>(band->lastColumn(), pixels.width - 1))});
        } else if (const auto* runs = std::get_if<Runs>(&s.kind)) {
            painters_.emplace_back(RunRows{runs_.data() + runs->first, runs_.data() + runs->first + runs->count});
            reach_.push_back({0, pixels.width - 1});
        }
    }

    write(pixels, top, bottom);
    for (int y = top, alike = top; y <= bottom; y = alike + 1) {
        RowCoverage coverage(pixels.width);
        for (std::size_t k = shapes_.size(); k-- > 0 && !coverage.full();) {
            const Shape& s = shapes_[k];
            if (y < s.top || y > s.bottom || coverage.covers(reach_[k].left, reach_[k].right))
                continue;
            const Columns columns = std::visit([y](auto& painter) { return painter.at(y); }, painters_[k]);
            if (columns.left <= columns.right)
                coverage.paintUncovered(columns.left, columns.right,
                                        [&](int left, int right) { fillSpan(pixels, y, left, right, s.colour); });
        }
        // The rows after it that only the same blocks reach are this row again (a thin frame's sides
        // and the fill between them are one row repeated): its painted columns are copied down,
        // and only those, since what lies between them is earlier drawing.
        alike = lastAlikeRow(y, bottom);
        if (alike > y)
            coverage.forEachInterval([&](int left, int right) {
                const std::size_t offset = std::size_t(left) * 3, length = std::size_t(right - left + 1) * 3;
                const std::uint8_t* source = pixels.data + std::size_t(y) * std::size_t(pixels.stride) + offset;
                for (int r = y + 1; r <= alike; ++r)
                    std::memcpy(pixels.data + std::size_t(r) * std::size_t(pixels.stride) + offset, source, length);
            });
    }
    painters_.clear();  // they point into the shapes
    shapes_.clear();
    runs_.clear();
    background_.reset();
}

int PendingShapes::lastAlikeRow(int y, int bottom) const
{
    int last = bottom;
    for (const Shape& s : shapes_) {
        if (s.top > y)
            last = std::min(last, s.top - 1);
        else if (s.bottom >= y) {
            if (!std::holds_alternative<Block>(s.kind))
                return y;
            last = std::min(last, s.bottom);
        }
    }
    return last;
}

template <class Walker>
PendingShapes::Columns PendingShapes::BandRows<Walker>::at(int y)
{
    walker.advanceTo(y);
    const Span span = walker.span();
    // Clipped while still 64 bits wide: a span wholly outside the image may lie beyond int.
    const std::int64_t left = std::max<std::int64_t>(span.left, 0);
    const std::int64_t right = std::min<std::int64_t>(span.right, width - 1);
    if (left > right)
        return kNoColumns;
    return {static_cast<int>(left), static_cast<int>(right)};
}

PendingShapes::Columns PendingShapes::RunRows::at(int y)
{
    while (next != end && next->row < y)
        ++next;
    if (next != end && next->row == y)
        return {next->left, next->right};
    return kNoColumns;
}

std::optional<Rgb> PendingShapes::unwrittenRow(int y) const
{
    if (unwritten_ && (y < writtenTop_ || y > writtenBottom_))
        return unwritten_;
    return std::nullopt;
}

void PendingShapes::write(const PixelRows& pixels, int top, int bottom)
{
    if (!unwritten_ || top > bottom)
        return;
    if (writtenTop_ > writtenBottom_) {
        fillRows(pixels, top, bottom, *unwritten_);
        writtenTop_ = top;
        writtenBottom_ = bottom;
    } else {
        fillRows(pixels, top, writtenTop_ - 1, *unwritten_);
        fillRows(pixels, writtenBottom_ + 1, bottom, *unwritten_);
        writtenTop_ = std::min(writtenTop_, top);
        writtenBottom_ = std::max(writtenBottom_, bottom);
    }
    if (writtenTop_ == 0 && writtenBottom_ == pixels.height - 1)
        unwritten_.reset();
}

}  // namespace yabane
