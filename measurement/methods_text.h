#pragma once

// A short paragraph for a thesis's methods section, in Japanese and in English, made only from the
// recorded trials: the stimulus parameters in pixels (and degrees where the viewing geometry is
// known), the screen, the pixel pitch and viewing distance, the numbers of conditions, trials and
// repetitions, the order (seed) and the program's name and version.

#include <string>
#include <vector>

#include "measurement/trial.h"

namespace yabane {

struct MethodsText {
    std::string japanese;
    std::string english;
};

// Pass the trials that count (validTrials()).
MethodsText methodsText(const std::vector<Trial>& trials);

}  // namespace yabane
