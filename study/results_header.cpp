/*
 * Gathers the outcome columns of each method that has a unit, in kMethodTable's order, and has
 * resultsHeaderWith build the full header.
 */
#include "study/results_header.h"

#include "results/results_columns.h"
#include "study/methods/choice_method.h"

namespace yabane {

const std::vector<std::string>& resultsHeader()
{
    // Built at the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> header = [] {
        std::vector<std::string_view> columns;
        for (const MethodEntry& m : kMethodTable)
            if (const ChoiceMethod* unit = choiceMethod(m.method))
                for (const auto column : unit->outcomeColumns())
                    columns.push_back(column);
        return resultsHeaderWith(columns);
    }();
    return header;
}

}  // namespace yabane
