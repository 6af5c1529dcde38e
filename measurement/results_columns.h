#pragma once

// The columns of a results file, in their fixed order; the order never depends on the data.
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

#include <string>
#include <string_view>
#include <vector>

namespace yabane {

inline constexpr std::string_view kTrialColumn = "trial";
inline constexpr std::string_view kStatusColumn = "status";
inline constexpr std::string_view kRecordedStatus = "recorded";
inline constexpr std::string_view kVoidStatus = "void";

const std::vector<std::string>& resultsColumns();
bool isResultOnlyColumn(std::string_view name);

}  // namespace yabane
