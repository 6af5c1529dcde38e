#pragma once

// The test stimulus: one or two induced regions with arrow fins, in the figure kind chosen.
// Steps, in order (a read that fails throws and ends the draw there):
//   1. read red, green, blue of the region colour;
//   2. preset the comparison: for start 0 read RegionLength and write ComparisonLength = it - 30,
//      then read RegionWidth and write ComparisonHeight = it - 30; for start 1 the same with + 30;
//      nothing for any other start. A write may redraw the comparison inside it (the window does);
//   3. clear the test image;
//   4. read RegionLength and RegionWidth again: the region geometry;
//   5. read frame brightness, fin brightness, frame thickness, fin thickness, fin length, fin
//      angle, stack gap;
//   6. draw the figure kind in three layers: fills, fins, frames; nothing for a kind outside 0 ... 3;
//   7. switch the test image to 24 bits;
//   8. draw the comparison.
// Failure before step 3 leaves the test image as it was; from step 4 on it stays white.

#include "stimulus/canvas.h"
#include "stimulus/draw_observer.h"
#include "stimulus/parameters.h"

namespace yabane {

void drawFinnedStimulus(StimulusParameters& parameters, Canvas& test, Canvas& comparison,
                        DrawObserver* observer = nullptr, DrawObserver* comparisonObserver = nullptr);

}  // namespace yabane
