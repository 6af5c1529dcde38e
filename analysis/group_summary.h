#pragma once

// The group's report per condition, over participants, each participant's mean counted once: the
// constant error in per cent and the PSE in pixels, each with the number of participants, mean,
// SD, SE and 95 % confidence interval (Student's t), and a one-sample t test of the error against 0.

#include <optional>
#include <vector>

#include "analysis/participant_summary.h"

namespace yabane {

struct GroupCondition {
    Condition condition;
    Method method = Method::Adjustment;
    Sample errorPercent;
    std::optional<Interval> errorInterval;
    std::optional<TTest> errorTest;
    // The test's p adjusted by Holm's method over the family of every condition's test.
    std::optional<double> holmP;
    Sample pse;
    std::optional<Interval> pseInterval;
};

// Conditions in conditionBefore order, each one's methods in their order; a participant's cell
// without an estimate counts in none.
std::vector<GroupCondition> summarizeGroup(const std::vector<ParticipantCondition>& participants);

}  // namespace yabane
