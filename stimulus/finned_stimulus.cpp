/*
 * Draws the finned test figure on one canvas, then its plain counterpart on another. Field values
 * are gathered once into a struct, and one of three layout routines places the regions for the
 * chosen kind through a small drawer. Each routine draws fills, then fins, then frames, so later
 * layers paint over earlier ones. The pen lives in the canvas and is shared by the layers, so each
 * layer sets its own before drawing.
 */
#include "stimulus/finned_stimulus.h"

#include "stimulus/colour.h"
#include "stimulus/comparison_stimulus.h"
#include "stimulus/fin_geometry.h"
#include "stimulus/region.h"
#include "stimulus/rounding.h"
#include "stimulus/wrapping.h"

namespace yabane {
namespace {

struct TestValues {
    RegionGeometry g;
    ColourValue fillColour;
    ColourValue frameGrey;
    ColourValue finGrey;
    std::int32_t frameThickness;
    std::int32_t finThickness;
    std::int32_t finLength;
    std::int32_t finAngle;
    std::int32_t HG;
};

// One figure's drawing, with the canvas state set exactly where the layers need it.
class FigureDrawer {
public:
    FigureDrawer(Canvas& canvas, const TestValues& v, DrawObserver* observer)
        : canvas_(canvas), v_(v), observer_(observer)
    {}

    void region(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
    {
        if (observer_)
            observer_->region({{left, top}, {right, bottom}});
    }

    void fillState() { setFillState(canvas_, v_.fillColour); }

    // Sets the fin pen and returns the offsets for the angle theta.
    FinOffsets finPen(std::int32_t theta)
    {
        canvas_.setPenStyle(PenStyle::Solid);
        canvas_.setPenColour(v_.finGrey);
        canvas_.setPenWidth(v_.finThickness);
        // At thickness 0 or below the fins are still traced, with a clear pen, so the observer
        // gets their geometry marked as not visible.
        finsVisible_ = v_.finThickness > 0;
        if (!finsVisible_)
            canvas_.setPenStyle(PenStyle::Clear);
        return finOffsets(theta, v_.finLength);
    }

    void fin(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy)
    {
        const Point to{wrapAdd(x, dx), wrapAdd(y, dy)};
        if (observer_)
            observer_->fin({{x, y}, to, finsVisible_});
        canvas_.moveTo(x, y);
        canvas_.lineTo(to.x, to.y);
    }

    // Call frame only after this returns true: frame passes on no colour or thickness and relies
    // on the pen set here.
    bool framePen()
    {
        if (v_.frameThickness <= 0)
            return false;
        setFramePen(canvas_, v_.frameGrey, v_.frameThickness);
        return true;
    }

    void frame(std::int32_t x, std::int32_t y, std::int32_t xr, std::int32_t yb)
    {
        DrawRegionFrame(canvas_, x, y, xr, yb, observer_);
    }

    void fill(std::int32_t x, std::int32_t y)
    {
        DrawRegionFill(canvas_, x, y, v_.g.F, v_.g.H, v_.fillColour, observer_);
    }

    // The Brentano fills bypass DrawRegionFill, so this and line report to the observer
    // themselves.
    void rectangle(Point from, Point to)
    {
        if (observer_)
            observer_->fill({FillMode::Rectangle, from, to});
        canvas_.rectangle(from.x, from.y, to.x, to.y);
    }

    void line(Point from, Point to)
    {
        if (observer_)
            observer_->fill({FillMode::Line, from, to});
        canvas_.moveTo(from.x, from.y);
        canvas_.lineTo(to.x, to.y);
    }

    void linePen() { setLinePen(canvas_, v_.fillColour); }

private:
    Canvas& canvas_;
    const TestValues& v_;
    DrawObserver* observer_;
    // Set by finPen and reported with each fin, so finPen must run before the first fin.
    bool finsVisible_ = true;
};

// Kinds 0 and 1: one region, fins turned back (theta = 180 - angle) or away (theta = angle).
void drawSingle(FigureDrawer& d, const TestValues& v, std::int32_t theta)
{
    const auto& g = v.g;
    d.region(g.X0, g.Y0, g.XR, g.YB);
    d.fillState();
    d.fill(g.X0, g.Y0);

    const FinOffsets o = d.finPen(theta);
    // Rows grow downwards, so upper fins take the negated sy, and left fins mirror the right ones
    // with the negated cx. Kind 0 with angle 60 and length 40 has theta 120, cx = -20 and sy = 35:
    // the top left fin runs 20 columns right and 35 rows up.
    const std::int32_t cx = o.cx, sy = o.sy, ncx = wrapSub(0, cx), nsy = wrapSub(0, sy);
    d.fin(g.X0, g.Y0, ncx, nsy);
    d.fin(g.X0, g.YB, ncx, sy);
    d.fin(g.XR, g.Y0, cx, nsy);
    d.fin(g.XR, g.YB, cx, sy);

    if (d.framePen())
        d.frame(g.X0, g.Y0, g.XR, g.YB);
}

// Kind 2: two figures HG above and below the centre; the upper one's fins point away, the lower
// one's are turned back.
void drawStacked(FigureDrawer& d, const TestValues& v)
{
    const auto& g = v.g;
    // With HG 60, a region on rows 180 to 219 becomes one on rows 120 to 159 and one on 240 to
    // 279.
    const std::int32_t upperTop = wrapSub(g.Y0, v.HG), upperBottom = wrapSub(g.YB, v.HG);
    const std::int32_t lowerTop = wrapAdd(g.Y0, v.HG), lowerBottom = wrapAdd(g.YB, v.HG);
    d.region(g.X0, upperTop, g.XR, upperBottom);
    d.region(g.X0, lowerTop, g.XR, lowerBottom);

    // Both fills precede the fins, so when a small gap makes the figures overlap, the lower fill
    // cannot cover the upper fins.
    d.fillState();
    d.fill(g.X0, upperTop);
    d.fill(g.X0, lowerTop);

    const FinOffsets o = d.finPen(v.finAngle);
    const std::int32_t cx = o.cx, sy = o.sy, ncx = wrapSub(0, cx), nsy = wrapSub(0, sy);
    d.fin(g.X0, upperTop, ncx, nsy);
    d.fin(g.X0, upperBottom, ncx, sy);
    d.fin(g.XR, upperTop, cx, nsy);
    d.fin(g.XR, upperBottom, cx, sy);
    // Turning a fin back means 180 - angle, which negates the cosine and keeps the sine, so the
    // same offsets serve with cx and ncx swapped.
    d.fin(g.X0, lowerTop, cx, nsy);
    d.fin(g.X0, lowerBottom, cx, sy);
    d.fin(g.XR, lowerTop, ncx, nsy);
    d.fin(g.XR, lowerBottom, ncx, sy);

    if (d.framePen()) {
        d.frame(g.X0, upperTop, g.XR, upperBottom);
        d.frame(g.X0, lowerTop, g.XR, lowerBottom);
    }
}

// Kind 3 (Brentano): two regions side by side sharing the middle, shifted right by half a fin
// length. The right frame runs one column beyond the right fill on each side; stimuli saved with
// this tool have that shape, so it stays.
void drawBrentano(FigureDrawer& d, const TestValues& v)
{
    const auto& g = v.g;
    const std::int32_t F = g.F;
    // With F = 100 and half a fin length of 20, X3 = 120, XM = 218 and XE = 318, while middle and
    // end below are 219 and 319.
    const std::int32_t X3 = wrap32(halfRounded(v.finLength) + 200 - std::int64_t{F});
    const std::int32_t XM = wrapSub(wrapAdd(X3, F), 2);
    const std::int32_t XE = wrapSub(wrapAdd(X3, wrapMul(2, F)), 2);
    d.region(X3, g.Y0, XM, g.YB);
    // Reported one column inside its frame on each side: 219 to 317 in that example, where the
    // frame corners are 218 and 318.
    d.region(wrapAdd(XM, 1), g.Y0, wrapSub(XE, 1), g.YB);

    d.fillState();
    const std::int32_t middle = wrapSub(wrapAdd(X3, F), 1);           // X3 + F - 1
    const std::int32_t end = wrapSub(wrapAdd(X3, wrapMul(2, F)), 1);  // X3 + 2F - 1
    if (fillModeFor(g.H) == FillMode::Rectangle) {
        const std::int32_t bottom = wrapAdd(g.Y0, g.H);
        d.rectangle({X3, g.Y0}, {wrapAdd(X3, F), bottom});
        d.rectangle({middle, g.Y0}, {end, bottom});
    } else {
        d.linePen();
        // A line leaves out its end point, so the second can start at middle without painting that
        // column twice.
        d.line({X3, g.Y0}, {middle, g.Y0});
        d.line({middle, g.Y0}, {end, g.Y0});
    }

    const FinOffsets o = d.finPen(v.finAngle);
    const std::int32_t cx = o.cx, sy = o.sy, ncx = wrapSub(0, cx), nsy = wrapSub(0, sy);
    d.fin(X3, g.Y0, ncx, nsy);
    d.fin(X3, g.YB, ncx, sy);
    // The regions share this pair: it points away from the left region and therefore into the
    // right one, whose far pair at XE is turned back to match.
    d.fin(XM, g.Y0, cx, nsy);
    d.fin(XM, g.YB, cx, sy);
    d.fin(XE, g.Y0, ncx, nsy);
    d.fin(XE, g.YB, ncx, sy);

    if (d.framePen()) {
        d.frame(X3, g.Y0, XM, g.YB);
        d.frame(XM, g.Y0, XE, g.YB);
    }
}

// Smaller and larger overwrite the comparison size, so a 100 x 40 region gives 70 x 10 or 130 x
// 70; other start values keep the size already set.
void presetComparison(StimulusParameters& parameters)
{
    std::int32_t offset = 0;
    switch (parameters.ComparisonStart()) {
    case csSmaller:
        offset = -30;
        break;
    case csLarger:
        offset = 30;
        break;
    default:
        return;
    }
    parameters.setComparisonLength(wrapAdd(parameters.RegionLength(), offset));
    parameters.setComparisonHeight(wrapAdd(parameters.RegionWidth(), offset));
}

}  // namespace

void drawFinnedStimulus(StimulusParameters& parameters, Canvas& test, Canvas& comparison, DrawObserver* observer,
                        DrawObserver* comparisonObserver)
{
    // Read first, so a bad colour field throws before the comparison fields or either image
    // change.
    const std::int32_t red = parameters.read(IntegerField::RegionColorRed);
    const std::int32_t green = parameters.read(IntegerField::RegionColorGreen);
    const std::int32_t blue = parameters.read(IntegerField::RegionColorBlue);

    // Must precede drawComparisonStimulus, which reads the size set here.
    presetComparison(parameters);

    if (observer)
        observer->drawStarted();
    ClearImage(test);

    TestValues v{};
    const std::int32_t length = parameters.RegionLength();
    const std::int32_t width = parameters.RegionWidth();
    v.g = regionGeometry(length, width);
    v.frameGrey = greyColour(parameters.RegionFrameBrightness());
    v.finGrey = greyColour(parameters.FinBrightness());
    v.frameThickness = parameters.RegionFrameThickness();
    v.finThickness = parameters.FinThickness();
    v.finLength = parameters.FinLength();
    v.finAngle = parameters.FinAngle();
    const std::int32_t stackGap = parameters.StackGap();
    v.fillColour = regionColour(red, green, blue);
    v.HG = wrap32(halfRounded(stackGap));

    FigureDrawer drawer(test, v, observer);
    switch (parameters.FigureKind()) {
    case fkInward:
        drawSingle(drawer, v, wrapSub(180, v.finAngle));
        break;
    case fkOutward:
        drawSingle(drawer, v, v.finAngle);
        break;
    case fkStacked:
        drawStacked(drawer, v);
        break;
    case fkBrentano:
        drawBrentano(drawer, v);
        break;
    // An unknown kind draws no figure, but the format switch and the comparison draw still follow.
    default:
        break;
    }

    test.setPixelFormat24();

    drawComparisonStimulus(parameters, comparison, comparisonObserver);
}

}  // namespace yabane
