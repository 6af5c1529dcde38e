#pragma once

// The columns of a results file, in their fixed order, each with how a trial is written to its
// cell and read back from it. The order never depends on the data:
//
//   participant, trial, recorded-at, status,
//   region-length ... stack-gap (the thirteen fields as parsed), figure-kind, comparison-start,
//   comparison-length, comparison-height (the PSE: the comparison as recorded),
//   start-length, start-height, steps, seconds, error-px, error-percent,
//   viewing-distance-mm, pixel-pitch-mm, pse-deg, error-deg,
//   plan, seed, session-index, shown-at-s, recorded-at-s, screen, version
//
// The stimulus columns carry the command line's option names, so a results file is a batch that
// re-renders every trial's stimuli; the others are the result-only columns a batch passes over.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/trial.h"

namespace yabane {

inline constexpr std::string_view kTrialColumn = "trial";
inline constexpr std::string_view kStatusColumn = "status";
inline constexpr std::string_view kRecordedStatus = "recorded";
inline constexpr std::string_view kVoidStatus = "void";

struct ResultsColumn {
    std::string name;
    bool resultOnly = true;  // not an option of the command line
    std::function<std::string(const Trial&)> write;
    // Sets the trial's value from the cell; false when the cell does not hold one. Empty for a
    // column worked out from the others (the errors and angles), which is not read.
    std::function<bool(const std::string& cell, Trial&)> read;
};

// Every column in file order.
const std::vector<ResultsColumn>& resultsColumnTable();
const std::vector<std::string>& resultsColumns();
bool isResultOnlyColumn(std::string_view name);

// The cells of a trial in column order, and back; fromCells returns nothing for a line that is
// not a whole trial.
std::vector<std::string> toCells(const Trial& trial);
std::optional<Trial> fromCells(const std::vector<std::string>& cells);

}  // namespace yabane
