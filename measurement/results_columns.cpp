/*
 * Puts together the header of a results file from two fixed lists with the stimulus columns
 * between them. The same two lists decide which columns are result-only, so a name added to either
 * is classed as such without further change.
 */
#include "measurement/results_columns.h"

#include <algorithm>

#include "stimulus/parameters.h"

namespace yabane {
namespace {

constexpr std::string_view kLeading[] = {"participant", kTrialColumn, "recorded-at", kStatusColumn};
constexpr std::string_view kTrailing[] = {
    "start-length",        "start-height",   "steps",         "seconds",   "error-px", "error-percent",
    "viewing-distance-mm", "pixel-pitch-mm", "pse-deg",       "error-deg", "plan",     "seed",
    "session-index",       "shown-at-s",     "recorded-at-s", "screen",    "version",
};

}  // namespace

const std::vector<std::string>& resultsColumns()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> c(std::begin(kLeading), std::end(kLeading));
        for (auto field : kIntegerFields)
            c.emplace_back(fieldName(field));
        // Absent from both fixed lists, so isResultOnlyColumn() is false for these, as for the
        // integer fields.
        for (const char* name : {"figure-kind", "comparison-start", "comparison-length", "comparison-height"})
            c.emplace_back(name);
        c.insert(c.end(), std::begin(kTrailing), std::end(kTrailing));
        return c;
    }();
    return columns;
}

bool isResultOnlyColumn(std::string_view name)
{
    return std::find(std::begin(kLeading), std::end(kLeading), name) != std::end(kLeading) ||
           std::find(std::begin(kTrailing), std::end(kTrailing), name) != std::end(kTrailing);
}

}  // namespace yabane
