/*
 * Works out where a region lies around the point (200, 200) and draws its fill and frame on a
 * canvas. The drawing functions rely on the canvas's current pen and brush, so the matching state
 * setter has to run before them. An observer, if given, is told the coordinates before the
 * drawing.
 */
#include "stimulus/region.h"

#include "stimulus/rounding.h"
#include "stimulus/wrapping.h"

namespace yabane {

RegionGeometry regionGeometry(std::int32_t length, std::int32_t width)
{
    RegionGeometry g{};
    g.F = wrapAdd(length, 1);
    g.H = wrapAdd(width, 1);
    g.X0 = wrap32(200 - halfRounded(g.F));
    g.Y0 = wrap32(200 - halfRounded(g.H));
    // The far corner is F - 2 from the near one: length 100 gives F = 101 and XR = X0 + 99.
    g.XR = wrapSub(wrapAdd(g.X0, g.F), 2);
    g.YB = wrapSub(wrapAdd(g.Y0, g.H), 2);
    return g;
}

void ClearImage(Canvas& canvas)
{
    canvas.setBrushColour(kWhite);
    canvas.setPenColour(kNoColour);
    canvas.fill(kWhite);
    canvas.setPenColour(kBlack);
}

void setFillState(Canvas& canvas, ColourValue colour)
{
    canvas.setPenStyle(PenStyle::Clear);
    canvas.setBrushColour(colour);
}

void setLinePen(Canvas& canvas, ColourValue colour)
{
    canvas.setPenStyle(PenStyle::Solid);
    canvas.setPenWidth(1);
    canvas.setPenColour(colour);
}

void DrawRegionFill(Canvas& canvas, std::int32_t X, std::int32_t Y, std::int32_t F, std::int32_t H, ColourValue c,
                    DrawObserver* observer)
{
    // The rectangle branch does not use c; its colour comes from setFillState. The line branch
    // sets a solid pen, so a later rectangle needs setFillState again.
    if (fillModeFor(H) == FillMode::Rectangle) {
        const Point to{wrapAdd(X, F), wrapAdd(Y, H)};
        if (observer)
            observer->fill({FillMode::Rectangle, {X, Y}, to});
        canvas.rectangle(X, Y, to.x, to.y);
        return;
    }
    setLinePen(canvas, c);
    // With X = 50 and F = 101 the line is drawn to 150, the rectangle to 151.
    const Point to{wrapSub(wrapAdd(X, F), 1), Y};
    if (observer)
        observer->fill({FillMode::Line, {X, Y}, to});
    canvas.moveTo(X, Y);
    canvas.lineTo(to.x, to.y);
}

void setFramePen(Canvas& canvas, ColourValue grey, std::int32_t thickness)
{
    canvas.setPenStyle(PenStyle::Solid);
    canvas.setPenColour(grey);
    canvas.setPenWidth(thickness);
}

void DrawRegionFrame(Canvas& canvas, std::int32_t X, std::int32_t Y, std::int32_t XR, std::int32_t YB,
                     DrawObserver* observer)
{
    if (observer)
        observer->frame({{X, Y}, {XR, YB}});
    canvas.moveTo(X, Y);
    canvas.lineTo(XR, Y);
    canvas.lineTo(XR, YB);
    canvas.lineTo(X, YB);
    canvas.lineTo(X, Y);
}

}  // namespace yabane
