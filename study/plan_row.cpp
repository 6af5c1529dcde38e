/*
 * Builds the messages that point into a plan and turns a row's texts into a Condition, with
 * columnError putting a column's rule after planLine's prefix in both languages.
 */
#include "study/plan_row.h"

#include "stimulus/integer_conversion.h"
#include "stimulus/vocabulary.h"

namespace yabane {

Words planLine(const std::string& name, int line)
{
    return {"計画ファイル " + name + " " + std::to_string(line) + " 行目: ",
            name + " line " + std::to_string(line) + ": "};
}

PlanError columnError(const std::string& name, int line, const std::string& column, const Words& rule)
{
    return PlanError(planLine(name, line) + Words{column + " は" + rule.japanese, column + " " + rule.english});
}

Condition plannedCondition(const PlannedCondition& condition)
{
    Condition c;
    for (std::size_t i = 0; i < kIntegerFields.size(); ++i) {
        // An unset cell is parsed from the default's text, so both take the same path through
        // parseInteger.
        const auto& cell = condition.fields[i];
        c.fields[i] = parseInteger(cell ? *cell : defaultText(kIntegerFields[i]));
    }
    c.figureKind = condition.figureKind;
    return c;
}

}  // namespace yabane
