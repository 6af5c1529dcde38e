#pragma once

// A participant's row of a cell (a condition measured by a method), as the summary makes it and
// the methods' units (analysis/methods/) fill a forced-choice cell's estimate: both stand on this,
// neither on the other.

#include <optional>
#include <string>
#include <vector>

#include "analysis/psychometric.h"
#include "analysis/statistics.h"
#include "base/boxed.h"
#include "results/trial.h"

namespace yabane {

// A forced-choice cell's PSE is its method's estimate, n its trials, without SD: constant stimuli's
// is the fitted psychometric function's 50 % point; a staircase's the mean of its two tracks'
// estimates (those that reached their last K reversals); QUEST's its last posterior mean. Beside it
// the fit over all the cell's trials. A cell without an estimate (too poor to fit, no track at K)
// says why and counts in no group table.
struct ParticipantCondition {
    std::string participant;
    Condition condition;
    Method method = Method::Adjustment;
    Sample pse;
    bool estimated = true;
    Boxed<PsychometricFit> fit;          // forced choice
    std::vector<double> trackEstimates;  // staircase: each track's that reached K
    std::optional<double> probableError;
    double constantErrorPixels = 0;
    std::optional<double> constantErrorPercent;  // none for a region of length 0
    int ascendingN = 0, descendingN = 0;
    std::optional<double> ascendingMean, descendingMean;
    std::optional<double> ascendingMinusDescending;
    // None where every trial's comparison kept the region's width from start to record: the height
    // was held fixed (a plan's adjust-height no) or never touched, and its mean says nothing.
    std::optional<double> meanHeight;
};

}  // namespace yabane
