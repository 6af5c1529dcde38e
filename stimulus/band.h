#pragma once

// The pixels of a wide pen's band: every pixel whose centre lies within w/2 of a segment, found
// row by row with exact integer arithmetic, for any 32-bit end points and width.
//
// Work happens in doubled coordinates so that pixel centres are integers: pixel (px, py) has the
// centre (2px + 1, 2py + 1); a segment end (x, y) of a pen of width w sits at (2x + w % 2,
// 2y + w % 2), so odd widths run through pixel centres and even widths along pixel corners; the
// radius is w. A pixel belongs to the band when its centre lies within the radius of the segment.

#include <cstdint>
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

private:
    __extension__ typedef __int128 Wide;

    std::optional<Span> discSpan(std::int64_t cx, std::int64_t cy, std::int64_t y) const;
    std::optional<Span> bodySpan(std::int64_t y) const;

    std::int64_t ax_, ay_, bx_, by_;  // doubled end points
    std::int64_t dx_, dy_;            // b - a
    std::int64_t radius_;             // doubled half width = width
    Wide lengthSquared_;              // dx^2 + dy^2
    Wide reach_;                      // floor(radius * |b - a|)
    std::int64_t firstRow_, lastRow_;
};

} // namespace yabane
