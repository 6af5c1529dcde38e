#pragma once

// Where a planned session stands: which of the plan's trials, in their seeded order, are already
// in the results file. A session that was closed or crashed resumes at the first trial not yet
// recorded, with the same order.
//
// A planned trial counts as recorded when the file holds a valid (not voided) trial of the same
// participant, plan name and seed, with the condition's parsed fields, figure kind and start. The
// n-th such trial in the file stands for the n-th planned trial of that condition and start, so
// a voided trial is run again and a repeated condition is counted, not merged.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "measurement/plan.h"
#include "measurement/trial.h"

namespace yabane {

// The condition as the window parses it: the plan's cells, the window's defaults where empty.
Condition plannedCondition(const PlannedCondition& condition);

// The seed this participant last ran the plan with, as the file records it; none when the file
// holds no trial of theirs for the plan.
std::optional<std::uint64_t> recordedSeed(const std::vector<Trial>& valid, const std::string& participant,
                                          const std::string& plan);

// The positions in order not yet recorded, in order.
std::vector<std::size_t> trialsLeft(const std::vector<PlannedCondition>& plan, const std::vector<PlannedTrial>& order,
                                    const std::vector<Trial>& valid, const std::string& participant,
                                    const std::string& planName, std::uint64_t seed);

}  // namespace yabane
