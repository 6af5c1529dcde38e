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
