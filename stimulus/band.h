#pragma once

// The pixels of a wide pen's band: every pixel whose centre lies within w/2 of a segment, found
// row by row with exact integer arithmetic, for any 32-bit end points and width.
//
// Work happens in doubled coordinates so that pixel centres are integers: pixel (px, py) has the
// centre (2px + 1, 2py + 1); a segment end (x, y) of a pen of width w sits at (2x + w % 2,
// 2y + w % 2), so odd widths run through pixel centres and even widths along pixel corners; the
// radius is w. A pixel belongs to the band when its centre lies within the radius of the segment.

#include <cstdint>
#include <algorithm>
#include <climits>
#include <optional>

namespace yabane {

struct Span {
    std::int64_t left;   // first pixel column
    std::int64_t right;  // last pixel column, inclusive
};

class Band {
public:
    // width >= 2; the end points must differ.
    Band(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t width);

    // The pixel rows the band can touch, inclusive (possibly far outside the image).
    std::int64_t firstRow() const { return firstRow_; }
    std::int64_t lastRow() const { return lastRow_; }

    // The band's pixels on one row, or nothing.
    std::optional<Span> span(std::int64_t row) const;

    // Whether every pixel of the image (columns and rows 0 ... size - 1) lies in the band.
    bool covers(std::int64_t size) const;

    // Calls visit(row, span) for the rows first ... last in order, with the same spans as span()
    // as far as they reach into the columns clipLeft ... clipRight, keeping the division-free parts
    // of the arithmetic running from row to row.
    template <class Visit>
    void forEachRow(std::int64_t first, std::int64_t last, Visit visit, std::int64_t clipLeft = INT64_MIN,
                    std::int64_t clipRight = INT64_MAX) const;

private:
    __extension__ typedef __int128 Wide;

    // floor(N / D) for N = N0 + k S at step k, D > 0, updated by additions only.
    struct FloorTracker {
        Wide q, r, qs, rs, d;
        FloorTracker(Wide n0, Wide step, Wide divisor);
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

    std::optional<Span> discSpan(std::int64_t cx, std::int64_t cy, std::int64_t y) const;
    std::optional<Span> bodySpan(std::int64_t y) const;
    bool contains(std::int64_t X, std::int64_t Y) const;
    static std::optional<Span> columnsOf(Wide lo, Wide hi);
    static std::optional<Span> hull(std::optional<Span> a, std::optional<Span> b);

    std::int64_t ax_, ay_, bx_, by_;  // doubled end points
    std::int64_t dx_, dy_;            // b - a
    std::int64_t radius_;             // doubled half width = width
    Wide lengthSquared_;              // dx^2 + dy^2
    Wide reach_;                      // floor(radius * |b - a|)
    std::int64_t firstRow_, lastRow_;
};

template <class Visit>
void Band::forEachRow(std::int64_t first, std::int64_t last, Visit visit, std::int64_t clipLeft,
                      std::int64_t clipRight) const
{
    if (first > last)
        return;
    const Wide y0 = 2 * Wide{first} + 1;
    const Wide ey0 = y0 - ay_;
    // Projection: dx X + c in [0, |d|^2] with c = ey dy - ax dx; distance: dy X in [u - reach, u + reach]
    // with u = dx ey + dy ax. Per row ey grows by 2, so c by 2 dy and u by 2 dx. Each bound is
    // floor(N / D) or ceil(N / D) = -floor(-N / D) of such a linear N, with D made positive.
    const Wide c0 = ey0 * dy_ - Wide{ax_} * dx_;
    const Wide u0 = Wide{dx_} * ey0 + Wide{dy_} * ax_;
    const Wide cStep = 2 * Wide{dy_}, uStep = 2 * Wide{dx_};
    const Wide pd = dx_ < 0 ? -Wide{dx_} : Wide{dx_};
    const Wide ps = dx_ < 0 ? -1 : 1;
    const Wide dd = dy_ < 0 ? -Wide{dy_} : Wide{dy_};
    const Wide ds = dy_ < 0 ? -1 : 1;
    // X >= ceil(lowN / D) = -floor(-lowN / D), X <= floor(highN / D), for the sign-normalised forms.
    // Projection: dx > 0: -c <= dx X <= L2 - c; dx < 0: (c - L2) <= |dx| X <= c.
    const Wide projectionLow0 = dx_ > 0 ? -c0 : c0 - lengthSquared_;
    const Wide projectionHigh0 = dx_ > 0 ? lengthSquared_ - c0 : c0;
    const Wide projectionStep = -ps * cStep;
    const Wide distanceLow0 = ds * u0 - reach_;
    const Wide distanceHigh0 = ds * u0 + reach_;
    const Wide distanceStep = ds * uStep;
    FloorTracker projectionLow(-projectionLow0, -projectionStep, pd == 0 ? 1 : pd);
    FloorTracker projectionHigh(projectionHigh0, projectionStep, pd == 0 ? 1 : pd);
    FloorTracker distanceLow(-distanceLow0, -distanceStep, dd == 0 ? 1 : dd);
    FloorTracker distanceHigh(distanceHigh0, distanceStep, dd == 0 ? 1 : dd);
    Wide c = c0, u = u0;

    for (std::int64_t row = first;; ++row) {
        const std::int64_t y = 2 * row + 1;
        std::optional<Span> body;
        bool inside = true;
        Wide lo = -(Wide{1} << 100), hi = Wide{1} << 100;
        if (dx_ == 0) {
            inside = c >= 0 && c <= lengthSquared_;
        } else {
            lo = -projectionLow.q;
            hi = projectionHigh.q;
        }
        if (dy_ == 0) {
            inside = inside && u >= -reach_ && u <= reach_;
        } else {
            lo = std::max(lo, -distanceLow.q);
            hi = std::min(hi, distanceHigh.q);
        }
        if (inside && lo <= hi)
            body = columnsOf(lo, hi);
        if (body && body->left <= clipLeft && body->right >= clipRight)
            visit(row, body);  // the round ends cannot add anything inside the clip
        else if (body)
            visit(row, hull(hull(*body, discSpan(ax_, ay_, y)), discSpan(bx_, by_, y)));
        else
            visit(row, hull(discSpan(ax_, ay_, y), discSpan(bx_, by_, y)));
        if (row == last)
            break;
        c += cStep;
        u += uStep;
        projectionLow.next();
        projectionHigh.next();
        distanceLow.next();
        distanceHigh.next();
    }
}

} // namespace yabane
