#pragma once

// The results file of a study in a browser: the page keeps its text (localStorage, and on JATOS the
// server) through a function called with each line (the first with the header before it, so that
// nothing is kept before a trial is), which answers whether it was kept. A reloaded page hands the
// text kept so far, from which the study resumes.

#include <emscripten/val.h>

#include <string>
#include <vector>

#include "results/results_columns.h"
#include "results/trial_sink.h"

namespace yabane {

class PageSink : public TrialSink {
public:
    // name: the file's name as messages and the download give it ("P01.csv"); kept: the text the
    // page kept so far (empty for none), its lines put into lines; keep(line) -> bool. Throws as a
    // results file does for a text that is not a results file.
    PageSink(std::string name, const std::string& kept, emscripten::val keep, std::vector<Trial>& lines);

    const std::string& path() const override { return name_; }
    const std::vector<std::string>& header() const override { return layout_.header(); }
    const std::vector<DamagedLine>& damagedLines() const override { return damaged_; }
    int nextTrialNumber() const override { return largest_ + 1; }
    // Throws StreamWriteError when the page did not keep the line; then the trial waits unsaved.
    void append(const Trial& trial) override;

private:
    std::string name_;
    emscripten::val keep_;
    ResultsLayout layout_;
    std::vector<DamagedLine> damaged_;
    int largest_ = 0;
    bool headed_ = false;  // the header is kept
};

}  // namespace yabane
