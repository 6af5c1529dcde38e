#pragma once

// Deferred painting. A canvas keeps what it draws as shapes, each its pixels row by row in one
// colour, and paints them when its pixels are read: row by row, the latest shape first, each pixel
// once, onto the columns no later shape has taken. The result is exactly that of painting every
// shape at once in order. A shape that covers the whole image discards those below it, so a
// clearing costs one fill, however much was drawn before it, and the fill itself is written only
// on the rows a later shape reaches or a reader asks for whole: the rest of the image stays out of
// memory, each such row known by its colour. Rows that only the same blocks reach are worked out
// once and copied.
//
// At most `limit` shapes wait; before another is added the waiting ones are painted. A limit of 1
// paints every shape as soon as it is made: plain painting.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "stimulus/band.h"
#include "stimulus/colour.h"

namespace yabane {

// Where a canvas's pixels live: packed blue-green-red, `stride` bytes a row. Passed by reference:
// a copy of it on every added shape costs a stalled load.
struct PixelRows {
    std::uint8_t* data;
    int width, height, stride;
};

// One row's pixels of a thin line: columns left ... right, inclusive.
struct RowRun {
    int row, left, right;
};

class PendingShapes {
public:
    static constexpr std::size_t kLimit = 64;

    explicit PendingShapes(std::size_t limit = kLimit);

    // Inclusive bounds inside the image.
    void addBlock(Rgb colour, int left, int top, int right, int bottom, const PixelRows& pixels);
    // Rows top ... bottom inside the image that the band may reach.
    void addBand(Rgb colour, const Band& band, int top, int bottom, const PixelRows& pixels);
    // One run per row, inside the image, the rows in increasing order.
    void addRuns(Rgb colour, std::span<const RowRun> runs, const PixelRows& pixels);
    // Everything drawn so far lies under the colour.
    void cover(Rgb colour);

    // Paints what waits; nothing waits afterwards. A row that no shape since the last cover has
    // reached is not written: it stays out of memory, its colour the cover's (unwrittenRow).
    void paint(const PixelRows& pixels);
    // After paint: the colour of every pixel of a row that is not in memory; none for a row that is.
    std::optional<Rgb> unwrittenRow(int y) const;
    // Writes rows top ... bottom (inside the image) and those between them and the rows written
    // already, so that the rows in memory are one run.
    void write(const PixelRows& pixels, int top, int bottom);

private:
    struct Block {
        int left, right;
    };
    struct Runs {
        std::size_t first, count;  // into runs_
    };
    struct Shape {
        template <class Kind>
        Shape(Rgb c, int t, int b, const Kind& k) : colour(c), top(t), bottom(b), kind(std::in_place_type<Kind>, k)
        {}
        Rgb colour;
        int top, bottom;  // rows inside the image
        std::variant<Block, Band, Runs> kind;
    };

    // A shape's columns on one row, inclusive; none where left > right. A plain pair of ints, so
    // that it comes back in a register: an optional returned through memory stalls the loop.
    struct Columns {
        int left, right;
    };
    static constexpr Columns kNoColumns{0, -1};

    // One painter per kind of shape: the shape's columns on each row, the rows visited downwards.
    struct BlockRows {
        Columns columns;
        Columns at(int) const { return columns; }
    };
    template <class Walker>
    struct BandRows {
        Walker walker;
        int width;
        Columns at(int y);
    };
    struct RunRows {
        const RowRun* next;
        const RowRun* end;
        Columns at(int y);
    };
    // A band is walked in 64 bits where its numbers allow.
    using RowPainter = std::variant<BlockRows, BandRows<Band::NarrowRowWalker>, BandRows<Band::RowWalker>, RunRows>;

    // Built in place in the list: a shape copied in as a whole would be read back before its
    // kind's tag is stored.
    template <class Kind>
    void add(Rgb colour, int top, int bottom, const Kind& kind, const PixelRows& pixels);

    // The last row from y on (at most bottom) on which exactly the same shapes lie, all of them
    // blocks: those rows are painted alike. y itself where another kind of shape lies on row y.
    int lastAlikeRow(int y, int bottom) const;

    std::size_t limit_;
    std::vector<Shape> shapes_;
    std::vector<RowRun> runs_;
    std::optional<Rgb> background_;     // under every shape, when the image was covered
    // Painted: the rows outside writtenTop_ ... writtenBottom_ are not in memory and are all this
    // colour; none where every row is in memory.
    std::optional<Rgb> unwritten_;
    int writtenTop_ = 0, writtenBottom_ = -1;
    std::vector<RowPainter> painters_;  // while painting, one per shape
    std::vector<Columns> reach_;        // while painting, the columns each shape can reach
};

}  // namespace yabane
