#pragma once

// yabane-report's work, without a window: results files in, a folder of analysis out.
//
// Every file is read by its header's column names; a file that cannot be read (missing, not a
// results file, a required column missing) is refused by name and the others are still reported.
// Participants are told apart by their name, whichever files their trials are in. The output is
// the analysis tables (analysis_tables.h), methods.txt (Japanese, then English), the figures
// (group and each participant, and each forced-choice cell's psychometric function and, for an
// adaptive method, its tracks; as PNG, SVG and PDF) and report.html: one page holding every
// table, the figures (embedded as PNG) and the methods text, that any browser opens offline.
// Everything is staged and then put in place together, so no output is left half written.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/anova.h"
#include "analysis/exclusions.h"
#include "analysis/figure_data.h"
#include "base/language.h"
#include "results/participants_file.h"
#include "results/trial.h"

namespace yabane::report {

struct Input {
    std::vector<Trial> trials;          // the ones that count, of every file read
    std::vector<std::string> refused;   // one message per file that could not be read
    std::vector<std::string> warnings;  // lines that could not be read
    std::vector<Trial> practice;        // the practice trials kept
    int voided = 0;                     // void lines
    // The participants files (results/participants_file.h): the one beside each results file read,
    // and any named among the inputs, each once.
    std::vector<ParticipantsTable> participantsFiles;
    // What the exclusions asked for took out (exclude), in their order, and the trials the trial
    // rules left out (drawn hollow in a track's figure).
    std::vector<Exclusion> exclusions;
    std::vector<Trial> excluded;
};

// The messages in the language given.
Input readInputs(const std::vector<std::string>& paths, Language language = Language::Japanese);

// What is said when the files read hold no trial that counts, naming them (the first five):
// "報告する試行がありません（empty.csv に数える試行がありません）".
Words noTrialsWords(const std::vector<std::string>& paths);

// A figure as bytes in a format: "png", "svg" or "pdf".
using FigureRenderer = std::function<std::string(const FigureContent& content, const std::string& format)>;

struct OutputFile {
    std::string name;  // in the output folder
    std::string bytes;
};

// --only COLUMN=VALUE: the trials whose cell of that results column is the value; given for
// several columns, a trial must match each; for one column several times, any of its values.
struct Restriction {
    std::string column, value;
};

struct Settings {
    ErrorBars bars = ErrorBars::StandardError;
    Language language = Language::Japanese;
    std::vector<std::string> inputs;  // the files given, as named on the page
    std::vector<Restriction> only;    // as applied (restrict), for the page to say
    ExclusionDecision exclusions;     // as decided and applied (exclude): exclusions.csv, the page, the methods
    std::optional<BetweenFactor> between;  // --between: the ANOVA's, and a group table a level
};

// --between NAME: each participant's value of a results column that is constant within each of
// them ("setting"), or of a field of the participants files ("gender"). Throws Error for a name
// that is neither, or a column whose value changes within a participant (naming both values).
BetweenFactor betweenFactorOf(const Input& input, const std::string& name);

// "method=adjustment" read as a restriction; throws Error for a column a results file has not or
// a text without "=".
Restriction restrictionOf(const std::string& text);
// Keeps the trials that the restrictions let through; returns how many were left out.
std::size_t restrict(Input& input, const std::vector<Restriction>& only);

// The stems of the participants' figures' files, one a participant in order: "figure-participant-"
// and the participant's name made safe for a file name, each stem its own.
std::vector<std::string> participantStems(const std::vector<std::string>& names);

// Applies the exclusions (analysis/exclusions.h) to the trials, keeping what they took out.
void exclude(Input& input, const ExclusionRules& rules);

// The files of the report of these trials; figures only where a renderer is given.
std::vector<OutputFile> reportFiles(const Input& input, const Settings& settings, const FigureRenderer& render);

// Whether a file of this name is one a report writes (its tables, methods, page and figures).
bool isReportFile(std::string_view name);

// Saves the report as a whole folder (export/folder_save.h): the folder (not its parents) is
// created, or an earlier report's folder replaced at once, none of its files left. A folder that
// holds anything else is refused. Throws FileCreateError or StreamWriteError; then the folder is
// as it was, and none is made.
void writeReport(const std::string& folder, const std::vector<OutputFile>& files);

}  // namespace yabane::report
