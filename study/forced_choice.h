#pragma once

// The forced-choice tracks of a planned run: a staircase (from below or above) or a QUEST of one
// condition. Each is its rule from the plan's row and the answers the results file holds for it,
// replayed in file order, so a run resumed from the file alone goes on where it stopped.
//
// A staircase from below starts at RegionLength - start-offset, from above at RegionLength +
// start-offset (clamped to 32 bits); QUEST's prior is centred on RegionLength.

#include <optional>
#include <vector>

#include "study/plan.h"
#include "study/quest.h"
#include "study/staircase.h"

namespace yabane {

// A planned trial's track after the answers of these trials, in file order (each has its level
// and answer): its row's staircase from the trial's start, or its QUEST; neither for constant
// stimuli.
struct Track {
    std::optional<Staircase> staircase;
    std::optional<Quest> quest;
};
Track trackAfter(const PlannedCondition& row, int comparisonStart, const std::vector<Trial>& answered);

}  // namespace yabane
