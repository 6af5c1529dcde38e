#pragma once

// A 400 x 400 stimulus image with the drawing state of its canvas.
//
// Coordinates: origin at the top-left pixel, x to the right, y downwards; pixel (x, y) is the
// square whose centre is (x + 0.5, y + 0.5). Every operation takes any 32-bit coordinates and
// widths and draws only the part that falls inside the image; nothing outside is ever touched,
// and the work done is bounded by the image, never by the numbers (clipped equals unclipped).
//
// State, kept from one draw to the next: pen style (solid or clear), pen width, pen colour, brush
// colour (always a solid brush) and the current position. A fresh canvas has a solid black pen of
// width 1, a white brush, the current position (0, 0) and white pixels. Colours are painted as
// colour.h says (the low 24 bits of the value).
//
// Pixels are stored as packed blue-green-red bytes, 1200 bytes a row, top row first. Drawing is
// painted when the pixels are next read (pending_shapes.h), each pixel once, with exactly the result
// of painting every operation at once in order; an operation that covers the whole image costs
// nothing further.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "stimulus/band.h"
#include "stimulus/colour.h"
#include "stimulus/pending_shapes.h"

namespace yabane {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend constexpr bool operator==(Point, Point) = default;
};

enum class PenStyle { Solid, Clear };

class Canvas {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 400;
    static constexpr int kBytesPerPixel = 3;
    static constexpr int kStride = kWidth * kBytesPerPixel;
    static constexpr std::size_t kByteCount = std::size_t{kStride} * kHeight;

    // pendingLimit: how many shapes wait to be painted (1: each is painted at once).
    explicit Canvas(std::size_t pendingLimit = PendingShapes::kLimit);

    // --- state ---
    void setPenStyle(PenStyle style) { penStyle_ = style; }
    // A negative width is ignored: the pen keeps its previous width. 0 and 1 are the one-pixel pen.
    void setPenWidth(std::int32_t width);
    void setPenColour(ColourValue colour) { penColour_ = colour; }
    void setBrushColour(ColourValue colour) { brushColour_ = colour; }

    PenStyle penStyle() const { return penStyle_; }
    std::int32_t penWidth() const { return penWidth_; }
    ColourValue penColour() const { return penColour_; }
    ColourValue brushColour() const { return brushColour_; }
    Point position() const { return position_; }

    // --- drawing ---

    // Sets the current position; draws nothing.
    void moveTo(std::int32_t x, std::int32_t y);

    // Draws from the current position to (x, y), then makes (x, y) the current position.
    // Clear pen: draws nothing. A line of length zero draws nothing, whatever the pen.
    // Pen width <= 1: one pixel per step of the major axis, from the start pixel up to and
    //   excluding the end pixel. Along the major axis the pixels are exactly the start and every
    //   column (row) before the end; across it the pixel nearest the ideal line, a tie going to the
    //   larger coordinate. Horizontal and vertical lines therefore cover exactly [start, end).
    // Pen width w >= 2: a band: every pixel whose centre lies within w/2 of the segment between the
    //   two points, so the band has round ends (both end points included) and consecutive lines join
    //   round. For even w the segment runs along pixel corners ((x, y) is the corner at the
    //   top-left of pixel (x, y)); for odd w through pixel centres. A horizontal band at y thus
    //   covers rows y - w/2 ... y - w/2 + w - 1 (integer halves): w rows, centred on row y.
    void lineTo(std::int32_t x, std::int32_t y);

    // Fills and outlines the rectangle between the corners (x1, y1) and (x2, y2), given in either
    // order; the right and bottom edges are excluded, so it spans the columns min ... max - 1 and
    // the rows min ... max - 1. The current position does not change.
    // Clear pen: only the brush fill, on the columns min ... max - 2 and the rows min ... max - 2:
    //   (|x2 - x1| - 1) x (|y2 - y1| - 1) pixels.
    // Solid pen of width <= 1: the outline in the pen colour on the first and last of the spanned
    //   columns and rows, the inside filled with the brush.
    // Solid wider pen: the inside filled with the brush, then a band of the pen's width (as
    //   lineTo) along the closed path through the four corner pixels of the span.
    void rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

    // Paints every pixel with the colour.
    void fill(ColourValue colour);

    // The pixels are always held in 24 bits; this records that the picture has been switched to
    // 24 bits per pixel, as every draw does at its end (a fresh image is in the screen's format).
    void setPixelFormat24() { is24Bit_ = true; }
    bool is24Bit() const { return is24Bit_; }

    // --- reading ---
    // Reading paints whatever drawing is still pending first.
    // The colour of a pixel; (x, y) must lie inside the image.
    Rgb pixel(int x, int y) const;
    std::span<const std::uint8_t> bytes() const;
    // Top row first, blue-green-red. A row of one colour that no drawing since the last fill has
    // reached is not written into the image: its bytes are the canvas's one row of that colour,
    // valid, like any row's, until the canvas is next drawn on. A stimulus written row by row (a
    // BMP, a PNG) leaves most of its image's memory untouched.
    std::span<const std::uint8_t> row(int y) const;

    // Increments whenever a drawing operation may have changed the pixels (views repaint on it).
    std::uint64_t generation() const { return generation_; }

private:
    void thinLine(Point from, Point to, Rgb colour);
    void wideLine(Point from, Point to, std::int32_t width, Rgb colour);
    // Inclusive bounds, clipped here.
    void addBlock(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, Rgb colour);
    PixelRows rows() const { return {pixels_.data(), kWidth, kHeight, kStride}; }

    // Reading paints what is pending: both change on a read, the picture it shows does not.
    alignas(64) mutable std::array<std::uint8_t, kByteCount> pixels_;
    mutable PendingShapes pending_;
    // The row that row() gives for a row of one colour not in the image, and its colour.
    mutable std::array<std::uint8_t, kStride> uniformRow_;
    mutable std::optional<Rgb> uniformColour_;
    PenStyle penStyle_ = PenStyle::Solid;
    std::int32_t penWidth_ = 1;
    ColourValue penColour_ = kBlack;
    ColourValue brushColour_ = kWhite;
    Point position_;
    bool is24Bit_ = false;
    std::uint64_t generation_ = 0;
};

}  // namespace yabane
