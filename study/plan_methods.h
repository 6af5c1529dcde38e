#pragma once

// The forced-choice columns of a plan, each checked with its line and column before anything
// starts: method (adjustment, the default, or a forced-choice method of the vocabulary), and the
// columns each method's unit declares (study/methods/; `yabane --help-plan` lists them). A column
// of a method the row does not use must be empty. Forced-choice rows show the comparison at the
// region's width, so comparison-start, adjust-height and start-jitter are adjustment's only.

#include <array>
#include <string>
#include <string_view>

#include "study/methods/plan_column.h"
#include "study/plan_row.h"

namespace yabane {

// The method columns more than one method lists, which the plan reads itself for every method
// that uses them. Every other method column is declared by one unit (plan_column.h), and a row's
// columns are read by its method's unit alone.
inline constexpr std::array<const PlanColumn*, 3> kSharedMethodColumns = {&kDurationColumn, &kRepetitionsColumn,
                                                                          &kStartOffsetColumn};

// Adjustment's columns of those only some methods use; the plan reads them (study/plan.h).
inline constexpr std::array<std::string_view, 5> kAdjustmentColumns = {"comparison-start", "adjust-height",
                                                                       "start-jitter", "start-offset", "repetitions"};

// Whether only some methods use the column.
bool isMethodColumn(const std::string& column);

// Takes the cell when the column is one of these (the method, duration, or a column one unit
// reads, kept for checkMethodRow); false for another column. Throws PlanError.
bool readMethodColumn(const std::string& column, const std::string& cell, PlannedCondition& row,
                      const std::string& plan, int line);

// Checks the whole row once read: a column of another method is empty, the row's method's unit
// reads its own columns' cells (so no unit reads another's), then checks the row (a constant row
// needs levels, average-last within reversals) and gives a constant row its default repetitions.
// Throws PlanError.
void checkMethodRow(PlannedCondition& row, bool repetitionsGiven, const std::string& plan);

}  // namespace yabane
