#pragma once

// The comparison stimulus: one fin-less region of ComparisonLength x ComparisonHeight pixels,
// centred on (200, 200), filled with the grey of RegionInsideBrightness and framed like the test
// region. Steps, in order: clear; read the comparison size; read the frame brightness, inside
// brightness, fin brightness, frame thickness, fin thickness, fin length and fin angle (the fin
// values are parsed only so that a bad fin field stops this draw too); fill; frame when the
// thickness is above 0; switch to 24 bits. A read that fails throws and leaves the image white.

#include "stimulus/canvas.h"
#include "stimulus/draw_observer.h"
#include "stimulus/parameters.h"

namespace yabane {

void drawComparisonStimulus(const StimulusParameters& parameters, Canvas& comparison, DrawObserver* observer = nullptr);

}  // namespace yabane
