/*
 * Sorts a plan's method columns to whoever reads them and checks them in two passes. While a row
 * is read, readMethodColumn takes the method and duration cells at once and stores the cells of
 * units' own columns as text, because the method cell may come after them. Once the row is
 * complete, checkMethodRow knows the method, refuses columns that method does not use and lets its
 * unit check the stored cells.
 */
#include "study/plan_methods.h"

#include <algorithm>
#include <string_view>

#include "base/error.h"
#include "study/methods/cells.h"
#include "study/methods/choice_method.h"

namespace yabane {
namespace {

// A method without a unit falls through to kAdjustmentColumns, so adjustment's list answers for
// it.
bool usedBy(const std::string& column, Method m)
{
    if (const ChoiceMethod* unit = choiceMethod(m)) {
        const auto columns = unit->columns();
        return std::any_of(columns.begin(), columns.end(), [&](const PlanColumn* c) { return c->name == column; });
    }
    return std::find(kAdjustmentColumns.begin(), kAdjustmentColumns.end(), column) != kAdjustmentColumns.end();
}

}  // namespace

bool isMethodColumn(const std::string& column)
{
    return std::any_of(kMethodTable.begin(), kMethodTable.end(),
                       [&](const MethodEntry& m) { return usedBy(column, m.method); });
}

bool readMethodColumn(const std::string& column, const std::string& cell, PlannedCondition& row,
                      const std::string& plan, int line)
{
    // The columns only forced choices use, and the method itself.
    const bool read =
        column == "method" || (!usedBy(column, Method::Adjustment) &&
                               std::any_of(kMethodTable.begin(), kMethodTable.end(),
                                           [&](const MethodEntry& m) { return usedBy(column, m.method); }));
    // A column that adjustment also uses is left to the caller: start-offset gives false here even
    // when a forced-choice method lists it too.
    if (!read)
        return false;
    // An empty cell is taken but stores nothing, so the row keeps its default.
    if (cell.empty())
        return true;
    if (column == "method") {
        const auto m = methodNamed(cell);
        if (!m)
            throw columnError(plan, line, column,
                              {" " + methodNamesListed("、", "、") + " のどれかです",
                               "is " + methodNamesListed(", ", " or ") + ", not '" + echoed(cell) + "'"});
        row.method = *m;
        return true;
    }
    if (column == kDurationColumn.name) {
        checkCell(kDurationColumn, cell, plan, line);
        // The dereference relies on checkCell having refused a cell that is no whole number.
        row.forcedChoice.durationMs = *wholeCell(cell);
        return true;
    }
    // A unit's own column: read by the row's method's unit once the row is read.
    row.forcedChoice.cells.push_back({column, cell});
    return true;
}

void checkMethodRow(PlannedCondition& row, bool repetitionsGiven, const std::string& plan)
{
    // This comes before the unit's own checks, so a column of another method is reported as such.
    for (const auto& column : row.forcedChoice.given)
        if (!usedBy(column, row.method))
            throw PlanError(
                planLine(plan, row.line) +
                Words{column + " は method " + std::string(methodName(row.method)) +
                          " の行では使いません（空にします）",
                      column + " is not used by method " + std::string(methodName(row.method)) + " (leave it empty)"});
    if (const ChoiceMethod* unit = choiceMethod(row.method)) {
        const auto columns = unit->columns();
        for (const auto& [column, cell] : row.forcedChoice.cells)
            for (const PlanColumn* declared : columns)
                if (declared->name == column)
                    checkCell(*declared, cell, plan, row.line);
        unit->check(row, repetitionsGiven, plan);
    }
}

}  // namespace yabane
