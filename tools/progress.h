#pragma once

// The batch's progress line on the error stream, for batches longer than a second. On a terminal
// it rewrites itself in place at most four times a second; elsewhere (a file, a pipe) a whole line
// is written every five seconds, so that a log holds lines, not one line of carriage returns.

#include <chrono>
#include <ostream>

#include "base/language.h"

namespace yabane::render {

class Progress {
public:
    using Clock = std::chrono::steady_clock;

    Progress(std::ostream& err, bool terminal, Language language = Language::Japanese,
             Clock::time_point start = Clock::now())
        : err_(err), terminal_(terminal), language_(language), start_(start), last_(start)
    {}
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // count rows are done, at the time now.
    void done(int count, Clock::time_point now = Clock::now());
    // A message on its own line, even while the progress line is up.
    std::ostream& message();

private:
    std::ostream& err_;
    bool terminal_;
    Language language_;
    Clock::time_point start_, last_;
    bool shown_ = false;  // the terminal's line holds the progress
};

}  // namespace yabane::render
