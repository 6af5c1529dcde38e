#pragma once

// The save button's routine: the test image, as last drawn, as a BMP file to the save path exactly
// as typed (no check, no completion, no extension added).

#include "export/save.h"
#include "stimulus/canvas.h"
#include "stimulus/parameters.h"

namespace yabane {

void saveTestStimulus(const StimulusParameters& parameters, const Canvas& test, const WriteFunction& write = {});

}  // namespace yabane
