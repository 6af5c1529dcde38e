#pragma once

// After an analysis of variance, the levels of each of its factors compared in pairs: for each
// participant the mean error (%) over the design's cells at one level less that at the other,
// tested against 0 (R's t.test(paired = TRUE) on the participants' level means), with the mean
// difference, its 95 % interval, d_z and the p adjusted by Holm's method over the factor's pairs.

#include <optional>
#include <vector>

#include "analysis/anova.h"
#include "analysis/statistics.h"

namespace yabane {

struct PairwiseComparison {
    const Anova* design = nullptr;       // into the designs given
    std::size_t factor = 0;              // into design->factors
    std::int32_t first = 0, second = 0;  // the levels: first less second
    Sample difference;
    std::optional<Interval> interval;
    std::optional<TTest> test;
    std::optional<double> holmP;
};

// For every complete design, every factor's pairs of levels in order (15-30, 15-60, 30-60).
std::vector<PairwiseComparison> pairwiseComparisons(const std::vector<Anova>& designs,
                                                    const std::vector<ParticipantCondition>& participants);

}  // namespace yabane
