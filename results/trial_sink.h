#pragma once

// Where a session's trials go, line by line: a results file on disk (results_file.h), or in a
// browser its own storage. A sink hands over the lines it already has when it is opened, read by
// their header's names, so that a session resumes from it alone (and holds them once, not the
// sink beside it), and keeps each new trial durably or says that it did not.

#include <string>
#include <vector>

#include "base/language.h"
#include "results/trial.h"

namespace yabane {

// A line that could not be read as a trial: where (from 1, the header being line 1) and why ("cut
// short: 12 of 40 cells").
struct DamagedLine {
    int line = 0;
    Words why;
};

class TrialSink {
public:
    virtual ~TrialSink() = default;

    // The sink's name as messages give it (a file's path).
    virtual const std::string& path() const = 0;
    // The columns its lines have: an earlier version's lack the later ones.
    virtual const std::vector<std::string>& header() const = 0;
    // The lines that could not be read, in order.
    virtual const std::vector<DamagedLine>& damagedLines() const = 0;
    // One more than the largest trial number it holds.
    virtual int nextTrialNumber() const = 0;
    // Appends the trial as one line and keeps it durably. Throws StreamWriteError when it is not
    // kept; then nothing of it is.
    virtual void append(const Trial& trial) = 0;
};

}  // namespace yabane
