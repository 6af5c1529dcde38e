/*
 * Builds the help text on a plan's method columns, in Japanese or English, from the same tables
 * and column declarations that describe the methods. planColumnsHelp walks the method table, and
 * columnLines writes one line for each declared column. A method with a unit lists the unit's
 * columns, and one without takes the adjustment names.
 */
#include "study/plan_help.h"

#include <algorithm>

#include "study/methods/choice_method.h"
#include "study/plan_methods.h"

namespace yabane {
namespace {

constexpr std::size_t kNameWidth = 14;

std::string padded(std::string_view name)
{
    std::string out(name);
    // A name of 14 characters or more still gets one space, so it never runs into the text after
    // it.
    out.resize(std::max(kNameWidth, out.size() + 1), ' ');
    return out;
}

std::string columnLines(const PlanColumn& column, Language language)
{
    const bool japanese = language == Language::Japanese;
    // The English cut below drops the first word. If a rule had no space, npos + 1 would wrap to 0
    // and keep it whole.
    const Words rule = ruleOf(column);
    std::string line = "    " + padded(column.name) + std::string(japanese ? column.japanese : column.english);
    // The rule as a message says it, without its verb in English: "a whole number from 1 to 1000".
    const std::string english = rule.english.substr(rule.english.find(' ') + 1);
    line += japanese ? "。" + std::string(column.name) + " は" + rule.japanese : "; " + english;
    // A column without a default ends after its rule.
    if (!column.byDefault.empty())
        line += japanese ? "（既定 " + std::string(column.byDefault) + "）" : " (default " + std::string(column.byDefault) + ")";
    return line + "\n";
}

}  // namespace

std::string planColumnsHelp(Language language)
{
    const bool japanese = language == Language::Japanese;
    std::string out = japanese ? "計画ファイルの method 列と、方法ごとに読む列（ほかの方法の列は空にします）:\n"
                               : "A plan's method column, and the columns each method reads (leave another method's "
                                 "columns empty):\n";
    // The default named here is fixed text, so it has to be changed by hand along with the plan's
    // default method.
    out += "  " + padded("method") + methodNamesListed(japanese ? "、" : ", ", japanese ? "、" : " or ") +
           (japanese ? "（既定 adjustment）\n" : " (default adjustment)\n");
    for (const MethodEntry& m : kMethodTable) {
        out += "  " + std::string(m.name) + (japanese ? "（" + std::string(m.japanese) + "）\n" : " (" + std::string(m.english) + ")\n");
        const ChoiceMethod* unit = choiceMethod(m.method);
        if (!unit) {
            for (const std::string_view name : kAdjustmentColumns) {
                // Names found among the shared columns get their full line; the others are only
                // referred to the README.
                const auto shared = std::find_if(kSharedMethodColumns.begin(), kSharedMethodColumns.end(),
                                                 [&](const PlanColumn* c) { return c->name == name; });
                out += shared != kSharedMethodColumns.end()
                           ? columnLines(**shared, language)
                           : "    " + std::string(name) + (japanese ? "（README の計画の列の表）\n" : " (the README's table of plan columns)\n");
            }
            continue;
        }
        for (const PlanColumn* column : unit->columns())
            out += columnLines(*column, language);
    }
    return out;
}

}  // namespace yabane
