#pragma once

// The methods text's sentence on the psychometric fits that do not exist: the forced-choice cells
// whose answers separate (no maximum-likelihood fit; the lengths the PSE lies between), those too
// poor to fit, and the bootstrap's resamples that separated (counted, not fitted). Empty when every
// cell was fitted and no resample separated. The sentences begin with a space in English.

#include <vector>

#include "analysis/participant_summary.h"
#include "base/language.h"

namespace yabane {

Words unfittedCellsWords(const std::vector<ParticipantCondition>& participants);

}  // namespace yabane
