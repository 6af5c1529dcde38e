/*
 * Checks a cell against its column's declaration and later reads the row's value through the same
 * declaration. checkCell throws on a bad cell, with wording mostly from ruleOf. wholeOf, numberOf
 * and lengthsOf parse the stored text again at each call, falling back on the column's default,
 * and they do not repeat the range check, so they count on checkCell having run before.
 */
#include "study/methods/plan_column.h"

#include <algorithm>
#include <optional>

#include "base/error.h"
#include "results/decimal.h"
#include "study/methods/cells.h"

namespace yabane {
namespace {

// Whether the column's cells are whole numbers rather than decimal ones.
bool whole(const PlanColumn& column)
{
    return column.form == CellForm::Count || column.form == CellForm::Milliseconds;
}

std::string bound(const PlanColumn& column, double value)
{
    return whole(column) ? std::to_string(std::int64_t(value)) : trimmedDecimal(value, 3);
}

// The cell's text, or the column's default where the row leaves it empty.
std::string textOf(const PlannedCondition& row, const PlanColumn& column)
{
    // Cells are kept as pairs of name and text; the first with the column's name is taken.
    const auto& cells = row.forcedChoice.cells;
    const auto at = std::find_if(cells.begin(), cells.end(), [&](const auto& c) { return c.first == column.name; });
    return at == cells.end() ? std::string(column.byDefault) : at->second;
}

bool withinRange(const PlanColumn& column, double v)
{
    // Either bound may be open: from 0 to 0.5 with belowMost set takes 0 and refuses 0.5.
    return (column.aboveLeast ? v > column.least : v >= column.least) &&
           (column.belowMost ? v < column.most : v <= column.most);
}

}  // namespace

// The open bounds change the wording for Proportion alone: with aboveLeast, 0.5 to 0.95 reads
// "above 0.5 and at most 0.95", with belowMost, 0 to 0.5 reads "from 0 to below 0.5".
Words ruleOf(const PlanColumn& column)
{
    const std::string l = bound(column, column.least), m = bound(column, column.most);
    switch (column.form) {
    case CellForm::Count:
        return {" " + l + " 以上 " + m + " 以下の整数です", "is a whole number from " + l + " to " + m};
    case CellForm::Milliseconds:
        return {" " + l + " 以上 " + m + " 以下の整数（ms）です", "is whole milliseconds from " + l + " to " + m};
    case CellForm::Pixels:
        return {" " + l + " 以上 " + m + " 以下の数（px）です", "is a number of pixels from " + l + " to " + m};
    case CellForm::Proportion:
        return {" " + l + (column.aboveLeast ? " より大きく " : " 以上 ") + m + (column.belowMost ? " 未満" : " 以下") +
                    "の割合です",
                "is a proportion " + (column.aboveLeast ? "above " + l + " and" : "from " + l) +
                    (column.belowMost ? " to below " : column.aboveLeast ? " at most " : " to ") + m};
    case CellForm::Levels:
        return {" 150;155;160 か 140:180:5（刻みは 1 以上）の形で、" + l + " から " + m + " px までの長さです",
                "is like 150;155;160 or 140:180:5 (a step of at least 1), lengths from " + l + " to " + m + " px"};
    case CellForm::Steps:
        return {" 1 以上の整数を ; で区切ったもので、" + l + " から " + m + " px までです",
                "is whole numbers separated by ; (8;4;2;1), from " + l + " to " + m + " px"};
    }
    // Each of the six forms has returned by here; this serves a value outside the enumeration.
    return {};
}

void checkCell(const PlanColumn& column, const std::string& cell, const std::string& plan, int line)
{
    const std::string name(column.name);
    // It always throws, which is why the code after a call to it may use the optional without
    // another test.
    const auto refused = [&](Words rule) {
        throw columnError(plan, line, name,
                          rule + Words{"（'" + echoed(cell) + "'）", ", not '" + echoed(cell) + "'"});
    };
    switch (column.form) {
    case CellForm::Count:
    case CellForm::Milliseconds:
    case CellForm::Pixels:
    case CellForm::Proportion: {
        // An empty whole number stays empty when converted to an optional double, so "3.5" in a
        // Count cell is refused here rather than rounded.
        const std::optional<double> v = whole(column) ? std::optional<double>(wholeCell(cell)) : numberCell(cell);
        if (!v || !withinRange(column, *v))
            refused(ruleOf(column));
        return;
    }
    case CellForm::Levels:
    case CellForm::Steps: {
        const bool levels = column.form == CellForm::Levels;
        // levelsCell would read a colon as a range, which steps do not allow, so a Steps cell such
        // as 8:4:2 is refused before it gets there.
        const auto values = levels || cell.find(':') == std::string::npos ? levelsCell(cell) : std::nullopt;
        if (!values)
            refused(levels ? Words{" 150;155;160 か 140:180:5（刻みは 1 以上）の形です",
                                   "is like 150;155;160 or 140:180:5 (a step of at least 1)"}
                           : Words{" 1 以上の整数を ; で区切ったものです",
                                   "is whole numbers of at least 1 separated by ; (8;4;2;1)"});
        // One length outside the range refuses the cell, and the message names that length instead
        // of the text: 140:450:5 with a most of 400 is refused for 405.
        for (const std::int32_t v : *values)
            if (!withinRange(column, v))
                throw columnError(plan, line, name,
                                  {" " + bound(column, column.least) + " から " + bound(column, column.most) +
                                       " px までの長さです（" + std::to_string(v) + "）",
                                   "holds lengths from " + bound(column, column.least) + " to " +
                                       bound(column, column.most) + " px, not " + std::to_string(v)});
        return;
    }
    }
}

std::int32_t wholeOf(const PlannedCondition& row, const PlanColumn& column)
{
    // The 0 stands for text that is no whole number; an absent cell gives the column's default,
    // such as 40 for trials.
    return wholeCell(textOf(row, column)).value_or(0);
}

double numberOf(const PlannedCondition& row, const PlanColumn& column)
{
    return numberCell(textOf(row, column)).value_or(0);
}

std::vector<std::int32_t> lengthsOf(const PlannedCondition& row, const PlanColumn& column)
{
    // Callers must allow for an empty list when the column has no readable default. Otherwise the
    // values keep the order and the duplicates of the text.
    return levelsCell(textOf(row, column)).value_or(std::vector<std::int32_t>{});
}

}  // namespace yabane
