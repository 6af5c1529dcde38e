#pragma once

// The standard report of the method of adjustment, per condition: n, mean PSE, its standard
// deviation (n - 1 in the denominator; none for a single trial) and standard error, the mean error
// in pixels and in percent of RegionLength, and the ascending (started smaller) and descending
// (started larger) series apart. With the screen's pixel pitch and the viewing distance, the mean
// PSE and error also in degrees of visual angle.

#include <optional>
#include <string>
#include <vector>

#include "results/trial.h"

namespace yabane {

struct Series {
    int n = 0;
    std::optional<double> meanPse;
};

struct ConditionSummary {
    Condition condition;
    int n = 0;
    double meanPse = 0;
    std::optional<double> sdPse;
    std::optional<double> sePse;
    double meanErrorPixels = 0;
    std::optional<double> meanErrorPercent;
    std::optional<double> seErrorPercent;
    Series ascending;
    Series descending;
    std::optional<double> meanPseDegrees;
    std::optional<double> meanErrorDegrees;
};

// Conditions in the order of their first trial. Only the trials given count: pass validTrials();
// forced-choice trials have no adjusted PSE and count in none.
std::vector<ConditionSummary> summarize(const std::vector<Trial>& trials);

// The summary as CSV (header and one line per condition), in the format of csvLine.
std::string summaryCsv(const std::vector<ConditionSummary>& summary);

}  // namespace yabane
