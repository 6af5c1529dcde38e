#pragma once

// The forced-choice columns of a plan, each checked with its line and column before anything
// starts:
//   method        adjustment (default), constant, staircase or quest
//   levels        constant: the comparison's lengths, "150;155;160" or "from:to:step" (step above
//                 0, to not below from), each 0 ... 400 px (the canvas's width); each level is
//                 shown repetitions times (default 10)
//   duration      ms the two figures are shown for, 0 (default) until the answer; at most 60000
//   steps         staircase: step sizes in pixels, each 1 ... 400 ("8;4;2;1")
//   reversals     staircase: stop after this many (default 12, 1 ... 1000)
//   average-last  staircase: the estimate's last K reversals (default 8, from 1 to reversals)
//   prior-sd, slope-sd  QUEST: pixels above 0, at most 1000 (defaults 20 and 5)
//   lapse         QUEST: from 0 to below 0.5 (default 0.02)
//   trials        QUEST: per condition (default 40, 1 ... 10000)
// A column of a method the row does not use must be empty. Forced-choice rows show the comparison
// at the region's width, so comparison-start, adjust-height and start-jitter are adjustment's
// only; start-offset is adjustment's and the staircase's (its first levels, region length - and +
// the offset); repetitions is adjustment's and constant stimuli's.

#include <array>
#include <string>
#include <string_view>

#include "study/plan_row.h"

namespace yabane {

// The method columns more than one method declares: those the plan reads itself for every method
// that uses them (duration, repetitions, start-offset), and the two staircases' steps, reversals
// and average-last, which each reads for its own rows. Every other method column belongs to one
// unit; a row's columns are read by its method's unit alone.
inline constexpr std::array<std::string_view, 6> kSharedMethodColumns = {
    "duration", "repetitions", "start-offset", "steps", "reversals", "average-last"};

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
