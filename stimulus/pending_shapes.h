#pragma once

// Deferred painting. A canvas keeps what it draws as shapes, each its pixels row by row in one
// colour, and paints them when its pixels are read: row by row, the latest shape first, each pixel
// once, onto the columns no later shape has taken. The result is exactly that of painting every
// shape at once in order. A shape that covers the whole image discards those below it, so a
// clearing costs one fill, however much was drawn before it.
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

// Where a canvas's pixels live: packed blue-green-red, `stride` bytes a row.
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
    void addBlock(Rgb colour, int left, int top, int right, int bottom, PixelRows pixels);
    // Rows top ... bottom inside the image that the band may reach.
    void addBand(Rgb colour, const Band& band, int top, int bottom, PixelRows pixels);
    // One run per row, inside the image, the rows in increasing order.
    void addRuns(Rgb colour, std::span<const RowRun> runs, PixelRows pixels);
    // Everything drawn so far lies under the colour.
    void cover(Rgb colour);

    // Paints what waits; nothing waits afterwards.
    void paint(PixelRows pixels);

private:
    struct Block {
        int left, right;
    };
    struct Runs {
        std::size_t first, count;  // into runs_
    };
    struct Shape {
        Rgb colour;
        int top, bottom;  // rows inside the image
        std::variant<Block, Band, Runs> kind;
    };

    // One painter per kind of shape: the shape's columns on each row, the rows visited downwards.
    struct BlockRows {
        int left, right;
        std::optional<std::pair<int, int>> at(int) { return std::pair{left, right}; }
    };
    struct BandRows {
        Band::RowWalker walker;
        int width;
        std::optional<std::pair<int, int>> at(int y);
    };
    struct RunRows {
        const RowRun* next;
        const RowRun* end;
        std::optional<std::pair<int, int>> at(int y);
    };
    using RowPainter = std::variant<BlockRows, BandRows, RunRows>;

    void add(Shape shape, PixelRows pixels);

    std::size_t limit_;
    std::vector<Shape> shapes_;
    std::vector<RowRun> runs_;
    std::optional<Rgb> background_;           // under every shape, when the image was covered
    std::vector<RowPainter> painters_;        // while painting, one per shape
    std::vector<std::pair<int, int>> reach_;  // while painting, the columns each shape can reach
};

}  // namespace yabane
