#pragma once

// The induced region: its geometry and the primitives both stimuli draw it with. The primitives
// write the canvas state as they go; what they leave is what the next step (and the next clearing)
// starts from.

#include <cstdint>

#include "stimulus/canvas.h"
#include "stimulus/draw_observer.h"

namespace yabane {

// From a horizontal length len and a vertical width wid, all wrapping 32-bit:
//   F = len + 1, H = wid + 1                  (spans handed to the fill)
//   X0 = 200 - Round(F / 2), Y0 = 200 - Round(H / 2)   (first column and row)
//   XR = X0 + F - 2, YB = Y0 + H - 2          (last column and row)
struct RegionGeometry {
    std::int32_t F;
    std::int32_t H;
    std::int32_t X0;
    std::int32_t Y0;
    std::int32_t XR;
    std::int32_t YB;
};

RegionGeometry regionGeometry(std::int32_t length, std::int32_t width);

// A region of height span H is filled as a rectangle when H > 2, else as a one-pixel line.
constexpr FillMode fillModeFor(std::int32_t H)
{
    return H > 2 ? FillMode::Rectangle : FillMode::Line;
}

// Brush white, pen colour "no colour", the whole image white, then pen colour black. Pen style and
// width stay as the previous draw left them. The image always ends up entirely white, whatever pen
// is left over (a rectangle drawn with a clear pen would stop one pixel short of the right and
// bottom edges and leave stale pixels there).
void ClearImage(Canvas& canvas);

// The fill state: clear pen, brush in the fill colour.
void setFillState(Canvas& canvas, ColourValue colour);

// The line pen of line mode: solid, width 1, the fill colour, set in this order.
void setLinePen(Canvas& canvas, ColourValue colour);

// In the fill state. H > 2: Rectangle(X, Y, X + F, Y + H), covering X ... X + F - 2 and
// Y ... Y + H - 2. Otherwise: pen solid, width 1, colour c (in this order), MoveTo(X, Y),
// LineTo(X + F - 1, Y), covering X ... X + F - 2 of row Y.
void DrawRegionFill(Canvas& canvas, std::int32_t X, std::int32_t Y, std::int32_t F, std::int32_t H, ColourValue c,
                    DrawObserver* observer = nullptr);

// The frame pen: solid, the frame grey, the thickness as width.
void setFramePen(Canvas& canvas, ColourValue grey, std::int32_t thickness);

// With the frame pen: MoveTo(X, Y), LineTo(XR, Y), LineTo(XR, YB), LineTo(X, YB), LineTo(X, Y).
void DrawRegionFrame(Canvas& canvas, std::int32_t X, std::int32_t Y, std::int32_t XR, std::int32_t YB,
                     DrawObserver* observer = nullptr);

}  // namespace yabane
