#pragma once

// A jsPsych data export read as the results file its yabane trials make: jsPsych.data.get().csv()
// (a header with jsPsych's own columns, trial_type and trial_index among them) or .json() (an array
// of one object a row). Each row of the plugin's trial part with a results line ("line") is taken;
// every other row (the intake, the questions after, a loop's end, other plugins' trials) is
// skipped and counted. The lines are read with the header their prefixed cells name ("yabane_"
// and the column, in their order), or, in an export without them, with this version's columns.

#include <optional>
#include <string>
#include <string_view>

namespace yabane {

struct JsPsychExport {
    std::string resultsText;  // a results file's text: its header, then the lines taken
    int taken = 0, skipped = 0;
};

// Whether a file's first bytes are a jsPsych export's: a JSON array, or a CSV header with
// trial_type and trial_index.
bool isJsPsychExport(std::string_view start);

// None where the text is no jsPsych export. Throws Error (naming the path) for an export that does
// not read as its format.
std::optional<JsPsychExport> readJsPsychExport(const std::string& text, const std::string& path);

}  // namespace yabane
