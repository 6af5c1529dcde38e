#pragma once

// The forced-choice tracks of a planned run: a staircase (from below or above) or a QUEST of one
// condition. Each is its rule from the plan's row and the answers the results file holds for it,
// replayed in file order, so a run resumed from the file alone goes on where it stopped.
//
// A staircase from below starts at RegionLength - start-offset, from above at RegionLength +
// start-offset (clamped to 32 bits); QUEST's prior is centred on RegionLength.

#include <cstdint>
#include <vector>

#include "measurement/plan.h"
#include "measurement/quest.h"
#include "measurement/staircase.h"

namespace yabane {

StaircaseRule staircaseRule(const PlannedCondition& row, std::int32_t regionLength, int comparisonStart);
QuestRule questRule(const PlannedCondition& row, std::int32_t regionLength);

// The track after the answers of these trials, in order (each has its level and answer).
Staircase staircaseAfter(const StaircaseRule& rule, const std::vector<Trial>& answered);
Quest questAfter(const QuestRule& rule, const std::vector<Trial>& answered);

}  // namespace yabane
