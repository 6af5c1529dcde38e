#pragma once

// A forced-choice method as a session runs it, one file of this folder per method:
//   - its plan columns, each declared once (plan_column.h), and the row's check once read;
//   - the places its row takes in the order and the most trials it may run;
//   - what its trials are told apart by (its kind: by start, by level, adaptive);
//   - its track: the level of each trial and what an answer makes of it;
//   - the rule recorded with its trials and the results columns its answers fill.
// choiceMethod() is the registry: a switch over the vocabulary, so a method added there is a
// compiler warning (-Wswitch) until it is entered here.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "results/trial.h"
#include "study/method_kind.h"
#include "study/methods/plan_column.h"
#include "study/plan_row.h"

namespace yabane {

// A condition's method after the answers the file holds for it, replayed in file order, so that a
// session resumed from the file alone goes on where it stopped.
class ChoiceTrack {
public:
    virtual ~ChoiceTrack() = default;
    // The comparison's length at the next trial.
    virtual std::int32_t level() const = 0;
    // Whether its rule has ended it; a method of fixed levels never ends by its answers.
    virtual bool done() const = 0;
    // The answer to a trial shown at this level: what it makes of the track, recorded with it in
    // the method's own columns (outcomeColumns).
    virtual MethodCells answer(std::int32_t level, bool comparisonLonger) = 0;
};

class ChoiceMethod {
public:
    virtual ~ChoiceMethod() = default;

    virtual MethodKind kind() const = 0;
    // The columns of some methods only that a row of this method may fill: its own, declared in
    // its unit, and those of the plan's it uses (kSharedMethodColumns). The plan checks a cell of
    // them against its declaration before the row's check.
    virtual std::vector<const PlanColumn*> columns() const = 0;
    // Checks the row once read (what no one column can: one column against another, a column
    // needed) and gives it its defaults. Throws PlanError.
    virtual void check(PlannedCondition& row, bool repetitionsGiven, const std::string& plan) const = 0;
    // The most trials the row may run.
    virtual std::int64_t mostTrials(const PlannedCondition& row) const = 0;
    // The row's places in the order, before the shuffle: one for each trial it may run. An
    // adaptive track's places after it has ended are passed over.
    virtual std::vector<PlannedTrial> places(std::size_t condition, const PlannedCondition& row) const = 0;
    // The track of a place from the answers so far of its progress key, in file order.
    virtual std::unique_ptr<ChoiceTrack> track(const PlannedCondition& row, const PlannedTrial& place,
                                               const std::vector<Trial>& answered) const = 0;
    // The name its trials record for the place's track ("below", "above"); empty where it has one.
    virtual std::string trackName(const PlannedTrial& place) const = 0;
    // The row's rule, recorded with each of its trials as "key=value" items in the plan's names.
    virtual std::string rule(const PlannedCondition& row) const = 0;
    // The results columns its answers fill beyond the forced choice's own (results_columns.h),
    // its own and declared here only: a new file's header takes them (study/results_header.h), and
    // the file writes and reads them by name.
    virtual std::vector<std::string_view> outcomeColumns() const = 0;
};

// The method's unit; none for adjustment, which is no forced choice.
const ChoiceMethod* choiceMethod(Method method);

}  // namespace yabane
