#pragma once

// Each participant's report of the method of adjustment, per condition: the trials that count
// (pass validTrials()), their mean point of subjective equality (PSE) with its standard deviation
// (n - 1) and standard error, the probable error 0.6745 · SD (the classical just-noticeable
// difference of the method), the constant error (PSE - RegionLength) in pixels and in per cent of
// RegionLength, the ascending (started smaller) and descending (started larger) means and their
// difference, and the mean height where the height could be changed.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/participant_condition.h"
#include "analysis/psychometric.h"
#include "analysis/statistics.h"
#include "results/trial.h"

namespace yabane {


// The order every table of the analysis uses: by figure kind, then by the fields in the form's
// order.
bool conditionBefore(const Condition& a, const Condition& b);
// A cell of the analysis: a condition measured by a method, in conditionBefore order, then by method.
using ConditionMethod = std::pair<Condition, Method>;
bool cellBefore(const ConditionMethod& a, const ConditionMethod& b);

// Participants in the order of their first trial, each one's conditions in conditionBefore order
// and each condition's methods in their order (adjustment first). The fits' bootstrap is seeded
// by the cell's answers, so a summary is the same every time and whatever the participants' IDs.
std::vector<ParticipantCondition> summarizeParticipants(const std::vector<Trial>& trials, int bootstrap = 1000);

// The counts of a forced-choice cell's answers by level.
std::vector<LevelCounts> levelCounts(const std::vector<Trial>& trials);

// One participant's rows of the summary.
std::vector<ParticipantCondition> rowsOf(const std::vector<ParticipantCondition>& rows, const std::string& participant);

// The participants, in the order of their first trial.
std::vector<std::string> participantsOf(const std::vector<Trial>& trials);

// The participants in the order of their first trial, and each trial's participant by its place
// among them: found by hashing, so that a million participants cost a million lookups.
struct ParticipantNumbers {
    std::vector<std::string_view> names;  // views of the trials' own texts
    std::vector<std::size_t> of;          // one a trial, in the trials' order
};
ParticipantNumbers numberParticipants(const std::vector<Trial>& trials);
// The same for a summary's rows, one number a row.
ParticipantNumbers numberParticipants(const std::vector<ParticipantCondition>& rows);

}  // namespace yabane
