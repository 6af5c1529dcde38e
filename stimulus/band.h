#pragma once

// The pixels of a wide pen's band: every pixel whose centre lies within w/2 of a segment, found
// row by row with exact integer arithmetic, for any 32-bit end points and width.
//
// Work happens in doubled coordinates so that pixel centres are integers: pixel (px, py) has the
// centre (2px + 1, 2py + 1); a segment end (x, y) of a pen of width w sits at (2x + w % 2,
// 2y + w % 2), so odd widths run through pixel centres and even widths along pixel corners; the
// radius is w. A pixel belongs to the band when its centre lies within the radius of the segment.

#include <algorithm>
#include <climits>
#include <cstdint>

#include "stimulus/wide_integer.h"

namespace yabane {

// A row's pixel columns; none where left > right. Returned as a plain pair rather than an
// optional: an optional of it comes back through memory and stalls the row loop on its flag.
struct Span {
    std::int64_t left;   // first pixel column
    std::int64_t right;  // last pixel column, inclusive
    bool empty() const { return left > right; }
};
inline constexpr Span kNoSpan{0, -1};

class Band {
public:
    // width >= 2; the end points must differ.
    Band(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t width);

    // The pixel rows the band can touch, inclusive (possibly far outside the image).
    std::int64_t firstRow() const { return firstRow_; }
    std::int64_t lastRow() const { return lastRow_; }
    // The pixel columns it can touch, inclusive.
    std::int64_t firstColumn() const { return firstColumn_; }
    std::int64_t lastColumn() const { return lastColumn_; }

    // The doubled end points, the radius (the width) and floor(radius * |b - a|), for a reader
    // that works out rows its own way.
    struct Doubled {
        std::int64_t ax, ay, bx, by, radius;
        Wide reach;
    };
    Doubled doubled() const { return {ax_, ay_, bx_, by_, radius_, reach_}; }

    // Whether every pixel of the image (columns and rows 0 ... size - 1) lies in the band.
    bool covers(std::int64_t size) const;
    // Whether the band can hold any pixel of that image: false when every pixel centre lies
    // farther than the radius from the line through the end points, on one side of it.
    bool meets(std::int64_t size) const;

    // Walks the rows from a first one down: on each the band's pixels, or nothing, as far as they
    // reach into the columns clipLeft ... clipRight. The arithmetic is Int's: RowWalker walks any
    // band over any rows; NarrowRowWalker walks in 64 bits, which is faster, where
    // walksNarrow says that every number of the walk fits.
    template <class Int>
    class BasicRowWalker;
    using RowWalker = BasicRowWalker<Wide>;
    using NarrowRowWalker = BasicRowWalker<std::int64_t>;
    bool walksNarrow(std::int64_t firstRow, std::int64_t lastRow) const;

private:
    // floor(N / D) for N = N0 + k S at step k, D > 0, updated by additions only. Set up in 128
    // bits; Int must hold the quotients and remainders.
    template <class Int>
    struct FloorTracker {
        Int q, r, qs, rs, d;
        FloorTracker(Wide n0, Wide step, Wide divisor)
            : q(static_cast<Int>(floorDiv(n0, divisor))), r(static_cast<Int>(n0 - floorDiv(n0, divisor) * divisor)),
              qs(static_cast<Int>(floorDiv(step, divisor))),
              rs(static_cast<Int>(step - floorDiv(step, divisor) * divisor)), d(static_cast<Int>(divisor))
        {}
        void next()
        {
            q += qs;
            r += rs;
            if (r >= d) {
                r -= d;
                ++q;
            }
        }
    };

    // The half chord of a round end at doubled row y: floor(sqrt(radius^2 - e^2)) for the row's
    // offset e from the end's centre, or -1 where the row misses the disc. `previous` is the
    // value of a nearby row (or -1): from row to row it changes little, so a few steps from it
    // find the new one without a square root.
    std::int64_t halfChord(std::int64_t cy, std::int64_t y, std::int64_t previous) const;
    bool contains(std::int64_t X, std::int64_t Y) const;
    // |b - a| times the signed distance of the doubled point (X, Y) from the line through a and b.
    Wide cross(std::int64_t X, std::int64_t Y) const
    {
        return Wide{dx_} * (Wide{Y} - ay_) - Wide{dy_} * (Wide{X} - ax_);
    }
    // Pixel columns whose doubled centre 2px + 1 lies in [lo, hi]: ceil((lo - 1) / 2) = floor(lo / 2)
    // and floor((hi - 1) / 2), as arithmetic shifts.
    template <class Int>
    static Span columnsOf(Int lo, Int hi)
    {
        const Int first = lo >> 1;
        const Int last = (hi - 1) >> 1;
        if (first > last)
            return kNoSpan;
        return Span{static_cast<std::int64_t>(first), static_cast<std::int64_t>(last)};
    }
    static Span hull(Span a, Span b)
    {
        if (a.empty())
            return b;
        if (b.empty())
            return a;
        return Span{std::min(a.left, b.left), std::max(a.right, b.right)};
    }

    std::int64_t ax_, ay_, bx_, by_;  // doubled end points
    std::int64_t dx_, dy_;            // b - a
    std::int64_t radius_;             // doubled half width = width
    Wide lengthSquared_;              // dx^2 + dy^2
    Wide reach_;                      // floor(radius * |b - a|)
    std::int64_t firstRow_, lastRow_;
    std::int64_t firstColumn_, lastColumn_;
};

// Walks the rows from a first one downwards: the bounds of the band's body are linear in the row,
// so each is kept as a quotient and remainder that additions carry from row to row. Projection:
// dx X + c in [0, |d|^2] with c = ey dy - ax dx; distance: dy X in [u - reach, u + reach] with
// u = dx ey + dy ax; per row ey grows by 2, so c by 2 dy and u by 2 dx. Each bound is
// floor(N / D) or ceil(N / D) = -floor(-N / D) of such a linear N, with D made positive.
template <class Int>
class Band::BasicRowWalker {
public:
    BasicRowWalker(const Band& band, std::int64_t first, std::int64_t clipLeft = INT64_MIN,
                   std::int64_t clipRight = INT64_MAX)
        : band_(&band), row_(first), clipLeft_(clipLeft), clipRight_(clipRight),
          c_(static_cast<Int>(ey(first) * band.dy_ - Wide{band.ax_} * band.dx_)),
          u_(static_cast<Int>(Wide{band.dx_} * ey(first) + Wide{band.dy_} * band.ax_)),
          reach_(static_cast<Int>(band.reach_)), lengthSquared_(static_cast<Int>(band.lengthSquared_)),
          projectionLow_(-projectionLow(band, c_), band.dx_ > 0 ? 2 * Wide{band.dy_} : -2 * Wide{band.dy_},
                         divisor(band.dx_)),
          projectionHigh_(projectionHigh(band, c_), band.dx_ > 0 ? -2 * Wide{band.dy_} : 2 * Wide{band.dy_},
                          divisor(band.dx_)),
          distanceLow_(-(sign(band.dy_) * u_ - band.reach_), -sign(band.dy_) * 2 * Wide{band.dx_}, divisor(band.dy_)),
          distanceHigh_(sign(band.dy_) * u_ + band.reach_, sign(band.dy_) * 2 * Wide{band.dx_}, divisor(band.dy_))
    {}

    std::int64_t row() const { return row_; }

    // The span on the current row, clipped as far as the round ends go: where the body already
    // spans clipLeft ... clipRight the round ends are not worked out.
    Span span()
    {
        const Band& b = *band_;
        const std::int64_t y = 2 * row_ + 1;
        bool inside = true;
        Int lo = -kUnbounded, hi = kUnbounded;
        if (b.dx_ == 0) {
            inside = c_ >= 0 && c_ <= lengthSquared_;
        } else {
            lo = -projectionLow_.q;
            hi = projectionHigh_.q;
        }
        if (b.dy_ == 0) {
            inside = inside && u_ >= -reach_ && u_ <= reach_;
        } else {
            lo = std::max(lo, -distanceLow_.q);
            hi = std::min(hi, distanceHigh_.q);
        }
        Span body = kNoSpan;
        if (inside && lo <= hi)
            body = columnsOf(lo, hi);
        if (!body.empty() && body.left <= clipLeft_ && body.right >= clipRight_)
            return body;
        // A round end adds nothing where the body already spans what the end can reach of the
        // clip on this row, or where the end reaches nothing of it (the row's pixels form one
        // interval, so what lies between is the body's or the other end's).
        const auto adds = [&](std::int64_t cx) {
            const std::int64_t left = std::max(clipLeft_, (cx - b.radius_) >> 1);
            const std::int64_t right = std::min(clipRight_, (cx + b.radius_ - 1) >> 1);
            return left <= right && !(!body.empty() && body.left <= left && body.right >= right);
        };
        if (adds(b.ax_))
            body = hull(body, disc(b.ax_, b.ay_, y, chordA_));
        if (adds(b.bx_))
            body = hull(body, disc(b.bx_, b.by_, y, chordB_));
        return body;
    }

    void next()
    {
        const Band& b = *band_;
        ++row_;
        c_ += 2 * Int{b.dy_};
        u_ += 2 * Int{b.dx_};
        projectionLow_.next();
        projectionHigh_.next();
        distanceLow_.next();
        distanceHigh_.next();
    }

    // Steps on to a later row.
    void advanceTo(std::int64_t row)
    {
        while (row_ < row)
            next();
    }

private:
    // Beyond every bound a walk meets.
    static constexpr Int kUnbounded = Int{1} << (sizeof(Int) > 8 ? 100 : 62);
    // The disc shortcut squares doubled offsets of the clip's ends: they must fit in Int.
    static constexpr std::int64_t kClipLimit = sizeof(Int) > 8 ? INT32_MAX - 1 : std::int64_t{1} << 28;

    Span disc(std::int64_t cx, std::int64_t cy, std::int64_t y, std::int64_t& chord) const
    {
        // A disc that holds both ends of the clip on this row spans it: no root is needed.
        if (clipLeft_ >= -kClipLimit && clipRight_ <= kClipLimit) {
            const Int e = Int{y} - cy, r2 = Int{band_->radius_} * band_->radius_ - e * e;
            const Int l = Int{2 * clipLeft_ + 1} - cx, r = Int{2 * clipRight_ + 1} - cx;
            if (r2 >= 0 && l * l <= r2 && r * r <= r2) {
                chord = -1;  // not worked out: the next row starts afresh
                return Span{clipLeft_, clipRight_};
            }
        }
        chord = band_->halfChord(cy, y, chord);
        if (chord < 0)
            return kNoSpan;
        return columnsOf(Int{cx} - chord, Int{cx} + chord);
    }
    Wide ey(std::int64_t row) const { return 2 * Wide{row} + 1 - band_->ay_; }
    static Wide sign(std::int64_t v) { return v < 0 ? -1 : 1; }
    static Wide divisor(std::int64_t v) { return v == 0 ? 1 : (v < 0 ? -Wide{v} : Wide{v}); }
    // dx > 0: -c <= dx X <= L2 - c; dx < 0: c - L2 <= |dx| X <= c.
    static Wide projectionLow(const Band& b, Wide c) { return b.dx_ > 0 ? -c : c - b.lengthSquared_; }
    static Wide projectionHigh(const Band& b, Wide c) { return b.dx_ > 0 ? b.lengthSquared_ - c : c; }

    const Band* band_;
    std::int64_t row_;
    std::int64_t clipLeft_, clipRight_;
    std::int64_t chordA_ = -1, chordB_ = -1;  // the round ends' half chords last worked out
    Int c_, u_;
    Int reach_, lengthSquared_;
    FloorTracker<Int> projectionLow_, projectionHigh_, distanceLow_, distanceHigh_;
};

}  // namespace yabane
