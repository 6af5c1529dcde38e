/*
 * Encodes the test canvas as BMP and saves it under the parameters' path.
 */
#include "app/stimulus_save.h"

#include "export/bmp.h"

namespace yabane {

void saveTestStimulus(const StimulusParameters& parameters, const Canvas& test, const WriteFunction& write)
{
    saveFile(parameters.SavePath(), encodeBmp(test), write);
}

}  // namespace yabane
