#pragma once

// Where a planned session stands: which of the plan's trials, in their seeded order, are already
// in the results file. A session that was closed or crashed resumes at the first trial not yet
// recorded, with the same order.
//
// A planned trial counts as recorded when the file holds a trial that counts (not voided; practice
// for a practice trial) of the same participant, plan name, plan content and seed, with the
// condition's parsed fields, figure kind and start. The n-th such trial in the file stands for the
// n-th planned trial of that condition and start, so a voided trial is run again and a repeated
// condition is counted, not merged. A trial of an earlier version, which names no content, counts
// for the plan of its name.
//
// Forced-choice trials count by their method too: constant stimuli's by level, a staircase's by
// its start (below: smaller, above: larger), QUEST's by condition alone. An adaptive track's places
// after it has ended (its rule replayed from the file) are passed over.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "results/trial.h"
#include "study/plan.h"

namespace yabane {


// Which run of a plan a trial belongs to.
struct PlanRun {
    std::string participant;
    std::string name;    // the plan's file name
    std::string sha256;  // of its content, 16 hex digits
    std::uint64_t seed = 0;
    bool holds(const Trial& t) const;
};

// The seed this participant last ran the plan with, as the file records it (the trials that count,
// then the practice trials); none when the file holds no trial of theirs for the plan.
std::optional<std::uint64_t> recordedSeed(const std::vector<Trial>& valid, const std::vector<Trial>& practice,
                                          const std::string& participant, const std::string& plan);

// The content a trial of this participant's plan of that name was last recorded with, when it is
// not this one: the plan changed under its name. Empty otherwise.
std::string changedContent(const std::vector<Trial>& valid, const std::vector<Trial>& practice,
                           const std::string& participant, const std::string& plan, const std::string& sha256);

// What a recorded trial and a planned one are matched by.
struct ProgressKey {
    Condition condition;
    Method method = Method::Adjustment;
    int comparisonStart = 0;  // adjustment and staircases; -1 for the others
    std::int32_t level = 0;   // constant stimuli; 0 for the others
    bool practice = false;
    friend auto operator<=>(const ProgressKey&, const ProgressKey&) = default;
};
ProgressKey progressKey(const Trial& trial, bool practice);
ProgressKey progressKey(const PlannedTrial& trial, const PlannedCondition& row, const Condition& parsed);

// The trials of the run with this key, in file order: a staircase's or QUEST's answers so far.
std::vector<Trial> trialsOf(const ProgressKey& key, const std::vector<Trial>& valid, const std::vector<Trial>& practice,
                            const PlanRun& run);

// The positions in order not yet recorded, in order. practice: the file's practice trials.
std::vector<std::size_t> trialsLeft(const std::vector<PlannedCondition>& plan, const std::vector<PlannedTrial>& order,
                                    const std::vector<Trial>& valid, const std::vector<Trial>& practice,
                                    const PlanRun& run);
// The same with the plan's conditions parsed already (plannedCondition of each, in order).
std::vector<std::size_t> trialsLeft(const std::vector<PlannedCondition>& plan, const std::vector<Condition>& parsed,
                                    const std::vector<PlannedTrial>& order, const std::vector<Trial>& valid,
                                    const std::vector<Trial>& practice, const PlanRun& run);

}  // namespace yabane
