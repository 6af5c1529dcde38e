#include "study/plan_methods.h"

#include <algorithm>
#include <string_view>

#include "base/error.h"
#include "study/methods/cells.h"
#include "study/methods/choice_method.h"

namespace yabane {
namespace {

// Adjustment's columns of those only some methods use.
constexpr std::string_view kAdjustmentColumns[] = {"comparison-start", "adjust-height", "start-jitter", "start-offset",
                                                   "repetitions"};

std::vector<std::string_view> columnsOf(Method m)
{
    if (const ChoiceMethod* unit = choiceMethod(m))
        return unit->columns();
    return {std::begin(kAdjustmentColumns), std::end(kAdjustmentColumns)};
}

bool usedBy(const std::string& column, Method m)
{
    const auto columns = columnsOf(m);
    return std::find(columns.begin(), columns.end(), column) != columns.end();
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
    if (!read)
        return false;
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
    if (column == "duration") {
        const auto v = wholeCell(cell);
        if (!v || *v < 0 || *v > 60000)
            throw columnError(plan, line, column,
                              {" 0 以上 60000 以下の整数（ms）です", "is whole milliseconds from 0 to 60000"});
        row.forcedChoice.durationMs = *v;
        return true;
    }
    // A unit's own column: read by the row's method's unit once the row is read.
    row.forcedChoice.cells.push_back({column, cell});
    return true;
}

void checkMethodRow(PlannedCondition& row, bool repetitionsGiven, const std::string& plan)
{
    for (const auto& column : row.forcedChoice.given)
        if (!usedBy(column, row.method))
            throw PlanError(
                planLine(plan, row.line) +
                Words{column + " は method " + std::string(methodName(row.method)) +
                          " の行では使いません（空にします）",
                      column + " is not used by method " + std::string(methodName(row.method)) + " (leave it empty)"});
    if (const ChoiceMethod* unit = choiceMethod(row.method)) {
        for (const auto& [column, cell] : row.forcedChoice.cells)
            unit->readColumn(column, cell, row.forcedChoice, plan, row.line);
        unit->check(row, repetitionsGiven, plan);
    }
}

}  // namespace yabane
