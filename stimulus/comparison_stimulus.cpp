/*
 * Draws one plain region from the comparison fields. The fields are read before the first fill, so
 * a read that throws leaves the observer with the start of a draw and no region, and the canvas
 * cleared but still without its final pixel format.
 */
#include "stimulus/comparison_stimulus.h"

#include "stimulus/colour.h"
#include "stimulus/region.h"

namespace yabane {

void drawComparisonStimulus(const StimulusParameters& parameters, Canvas& comparison, DrawObserver* observer)
{
    if (observer)
        observer->drawStarted();
    ClearImage(comparison);

    const RegionGeometry g = regionGeometry(parameters.ComparisonLength(), parameters.ComparisonHeight());

    const ColourValue frameGrey = greyColour(parameters.RegionFrameBrightness());
    const ColourValue insideGrey = greyColour(parameters.RegionInsideBrightness());
    parameters.FinBrightness();
    const std::int32_t frameThickness = parameters.RegionFrameThickness();
    parameters.FinThickness();
    parameters.FinLength();
    parameters.FinAngle();

    if (observer)
        observer->region({{g.X0, g.Y0}, {g.XR, g.YB}});
    setFillState(comparison, insideGrey);
    DrawRegionFill(comparison, g.X0, g.Y0, g.F, g.H, insideGrey, observer);

    // A thickness of 0 or below leaves the region unframed, and no frame is reported.
    if (frameThickness > 0) {
        setFramePen(comparison, frameGrey, frameThickness);
        DrawRegionFrame(comparison, g.X0, g.Y0, g.XR, g.YB, observer);
    }

    comparison.setPixelFormat24();
}

}  // namespace yabane
