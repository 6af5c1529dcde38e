#pragma once

// The columns of a results file, in their fixed order, each with how a trial is written to its
// cell and read back from it. The order never depends on the data:
//
//   participant, trial, recorded-at, status,
//   region-length ... stack-gap (the thirteen fields as parsed), figure-kind, comparison-start,
//   comparison-length, comparison-height (the PSE: the comparison as recorded),
//   start-length, start-height, steps, seconds, error-px, error-percent,
//   viewing-distance-mm, pixel-pitch-mm, pse-deg, error-deg,
//   plan, seed, session-index, shown-at-s, recorded-at-s, screen, version,
//   comparison-side, offset-x, offset-y, paused-s, trace, screen-dpr, screen-hz, screen-mm, plan-sha256,
//   session, blank-ms, break-every, surround,
//   method, level, response, rt-ms, staircase, (the methods' own columns), duration-ms, rule,
//   refresh-hz ... away-s (the frames, the timing check, the display, the exclusions, the setting)
//
// The methods' own columns (a staircase's reversal and estimate, QUEST's posterior) are declared
// by their units (study/methods/), not here: a file's header names them after "staircase", and
// its lines hold them in the trial's methodCells, by name.
//
// The stimulus columns carry the command line's option names, so a results file is a batch that
// re-renders every trial's stimuli; the others are the result-only columns a batch passes over.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/language.h"

#include "base/error.h"
#include "results/trial.h"

namespace yabane {

inline constexpr std::string_view kTrialColumn = "trial";
// Trial numbers run from 1 to this, so that one more than any of them is a number too; a line
// with another is not a trial.
inline constexpr int kMostTrialNumber = 2'147'483'646;
inline constexpr std::string_view kStatusColumn = "status";
inline constexpr std::string_view kRecordedStatus = "recorded";
inline constexpr std::string_view kVoidStatus = "void";
inline constexpr std::string_view kPracticeStatus = "practice";

constexpr std::string_view statusName(TrialStatus status)
{
    return status == TrialStatus::Void       ? kVoidStatus
           : status == TrialStatus::Practice ? kPracticeStatus
                                             : kRecordedStatus;
}

// The file exists and is not a results file of ours.
class ForeignResultsFileError : public Error {
public:
    explicit ForeignResultsFileError(std::string_view path);
};

// A results file that lacks a column its trials cannot be read without.
class MissingColumnError : public Error {
public:
    MissingColumnError(std::string_view path, std::string_view column);
};

struct ResultsColumn {
    std::string name;
    bool resultOnly = true;  // not an option of the command line
    std::function<std::string(const Trial&)> write;
    // Sets the trial's value from the cell; false when the cell does not hold one. Empty for a
    // column worked out from the others (the errors and angles), which is not read.
    std::function<bool(const std::string& cell, Trial&)> read;
    // A text the trials of a session share: read, it takes the block of an earlier trial's equal text.
    SharedText Trial::*shared = nullptr;
};

// Every column this table holds, in file order.
const std::vector<ResultsColumn>& resultsColumnTable();
bool isResultOnlyColumn(std::string_view name);

// The column after which a header places the methods' own columns.
inline constexpr std::string_view kMethodColumnsAfter = "staircase";
// The header of a new file: the table's columns, with the methods' own columns (each once, in the
// order given) after kMethodColumnsAfter.
std::vector<std::string> resultsHeaderWith(const std::vector<std::string_view>& methodColumns);

// The columns a file must have for its trials to be read: who, which trial, its status and the
// stimulus. Every other column may be missing (a file of an earlier version) and reads as empty.
bool isRequiredColumn(std::string_view name);

// A file's own header against the table: its columns by name, in its order. A column the table
// does not know (a method's own, or a later version's) is read into the trial's methodCells and
// written from them; lines are written in the file's order, so that the file stays one table.
class ResultsLayout {
public:
    // No column: what a file's header is read into.
    ResultsLayout() = default;
    // The header of a new file, as given (resultsHeaderWith).
    explicit ResultsLayout(const std::vector<std::string>& header);
    // Throws ForeignResultsFileError when no column is ours, MissingColumnError for the first
    // required column that is missing.
    ResultsLayout(const std::vector<std::string>& header, std::string_view path);

    const std::vector<std::string>& header() const { return header_; }
    std::vector<std::string> cells(const Trial& trial) const;
    // Reads a line's cells into a trial made fresh for it, in place; false for a line that is not a
    // whole trial, and then why (cut short, too many cells, the first cell that does not read)
    // where asked. Texts equal to those of the trial before (given) are shared with it.
    bool read(const std::vector<std::string>& cells, Trial& fresh, Words* whyNot = nullptr,
              const Trial* before = nullptr) const;
    // The trial number of a line, whole or not, when its trial cell reads as one.
    std::optional<int> trialNumber(const std::vector<std::string>& cells) const;

private:
    std::vector<std::string> header_;
    std::vector<const ResultsColumn*> columns_;  // per header column; null for one we do not know
    // A file from before the setting was recorded: "browser" for a screen the page described
    // ("browser 1920x1080"), else "desktop".
    bool derivesSetting_ = false;
};

}  // namespace yabane
