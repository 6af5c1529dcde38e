#pragma once

// A plan column a method reads, declared once where its unit lives: its name, the form of its cell,
// its range, its default and what it sets. The plan checks a cell against it (the message is made
// from it), the unit reads the row's value through it, and the plan's column listing
// (--help-plan) is made from every unit's.
//
// Forms and their messages, "計画ファイル plan.csv 3 行目: " first:
//   Count         a whole number from least to most: "reversals は 1 以上 1000 以下の整数です（'0'）"
//   Milliseconds  a whole number of ms: "duration は 0 以上 60000 以下の整数（ms）です（'-1'）"
//   Pixels        a number of pixels: "prior-sd は 0.1 以上 1000 以下の数（px）です（'0'）"
//   Proportion    a number, either bound open where said: "target は 0.5 より大きく 0.95 以下の割合です（'1'）"
//   Levels        lengths "150;155;160" or "140:180:5" (from:to:step), each least ... 400 px
//   Steps         lengths "8;4;2;1", each least ... 400 px

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/language.h"
#include "study/plan_row.h"

namespace yabane {

enum class CellForm { Count, Milliseconds, Pixels, Proportion, Levels, Steps };

struct PlanColumn {
    std::string_view name;
    CellForm form;
    double least, most;
    std::string_view byDefault;  // the value a row without the cell takes; empty: none
    std::string_view japanese, english;  // what it sets, for the listing
    bool aboveLeast = false;  // least itself is outside (Proportion)
    bool belowMost = false;   // most itself is outside (Proportion)
};

// The method columns the plan reads itself, for every method that lists them.
inline constexpr PlanColumn kDurationColumn{
    "duration", CellForm::Milliseconds, 0, 60000, "0", "2 つの図形を見せる時間（ms）。0 は答えるまで",
    "ms the two figures are shown for; 0: until the answer"};
inline constexpr PlanColumn kRepetitionsColumn{
    "repetitions", CellForm::Count, 1, 10000, "2", "各条件（恒常法は各水準）の繰り返し。恒常法の既定は 10",
    "times each condition (constant stimuli: each level) is run; constant stimuli's default is 10"};
inline constexpr PlanColumn kStartOffsetColumn{
    "start-offset", CellForm::Count, 0, 400, "30", "比較刺激の始まりが主線からずれる px（階段法は最初の水準）",
    "px the comparison starts off the main line (the staircases: their first levels)"};

// The cell checked against the column's form and range; throws PlanError naming the plan, line and
// column with the rule.
void checkCell(const PlanColumn& column, const std::string& cell, const std::string& plan, int line);

// The column's rule as its message and the listing say it: " 1 以上 1000 以下の整数です",
// "is a whole number from 1 to 1000".
Words ruleOf(const PlanColumn& column);

// The row's value of a column of its method's unit, checked when the row was read, or the
// column's default.
std::int32_t wholeOf(const PlannedCondition& row, const PlanColumn& column);
double numberOf(const PlannedCondition& row, const PlanColumn& column);
std::vector<std::int32_t> lengthsOf(const PlannedCondition& row, const PlanColumn& column);

}  // namespace yabane
