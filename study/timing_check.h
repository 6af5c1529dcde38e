#pragma once

// A check of the participant's screen before a study: full-screen frames shown for some seconds,
// each frame's time taken, and what a reviewer asks of them. The refresh is the median interval's
// (as the participant's view measures it); a frame is late (dropped) when its interval exceeds
// 1.2 times that median, as PsychoPy counts them; the SD is the intervals' sample SD.
//
// The frames go into a CSV, one row a frame: "frame,time-s,interval-ms,late"; the figures into a
// short text, in the interface's language. Trials record the last check's figures for their
// screen (results/trial.h), and the methods text cites them.

#include <optional>
#include <string>
#include <vector>

#include "base/language.h"
#include "study/session.h"

namespace yabane {

struct TimingCheck {
    std::string at;      // when it began: ISO 8601 local time
    std::string screen;  // the screen's description, as trials record it
    std::optional<double> reportedHz;  // the refresh the window system reports
    bool synchronised = false;         // whether the frames were swaps synchronised to the display
    std::vector<double> frameTimes;    // seconds of a monotonic clock, in order
};

struct TimingFigures {
    int frames = 0;
    std::optional<double> refreshHz, intervalSdMs;  // none before two frames (SD: three)
    int late = 0;                                   // intervals over 1.2 times the median
    int intervals = 0;
    double lateShare() const { return intervals ? double(late) / intervals : 0; }
};

TimingFigures timingFigures(const std::vector<double>& frameTimes);
// What trials record of a check.
TimingCheckRecord timingCheckRecord(const TimingCheck& check);
std::string timingCheckCsv(const std::vector<double>& frameTimes);
Words timingCheckText(const TimingCheck& check, const TimingFigures& figures);
// The files a check is saved as in a folder: "timing-check-2026-12-17.csv" and ".txt", the first
// of "-2", "-3", ... that names neither an existing file when one of that day is there.
struct TimingCheckFiles {
    std::string csv, text;
};
TimingCheckFiles timingCheckFiles(const std::string& folder, const std::string& at);

}  // namespace yabane
