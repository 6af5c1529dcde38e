#pragma once

// A psychometric function fitted to forced-choice answers (not fitted: fewer than three lengths,
// every answer the same, or a 50 % point more than the lengths' range beyond them): the proportion of "the comparison
// looked longer" against the comparison's length,
//
//     P(x) = lapse + (1 - 2 lapse) F((x - mu) / sigma)
//
// with F the cumulative normal (the default) or the logistic, and the lapse (equal to the guess
// rate, as for a yes/no answer) bounded in [0, maxLapse]. Fitted by maximum likelihood over the
// binomial counts with GSL's Nelder-Mead simplex (sigma through its logarithm, the lapse through
// a bounded cosine), from several starts. The PSE is the sigmoid's 50 % point, mu; the JND half the
// distance between its 25 % and 75 % points (0.6745 sigma for the normal, ln 3 sigma for the
// logistic), both of F itself, without guess and lapse. A parametric bootstrap (seeded) refits
// simulated answers for 95 % percentile intervals of PSE and JND, and compares the deviance with
// the simulated ones for a goodness-of-fit p; a resample is refitted from the fit, and from several
// starts where that fails.

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/statistics.h"
#include "base/language.h"

namespace yabane {

enum class Sigmoid { CumulativeNormal, Logistic };

struct LevelCounts {
    double level = 0;  // the comparison's length, pixels
    int trials = 0;
    int longer = 0;  // answers "the comparison looked longer"
};

struct FitOptions {
    Sigmoid sigmoid = Sigmoid::CumulativeNormal;
    double maxLapse = 0.06;
    int bootstrap = 1000;  // 0: none
    std::uint64_t seed = 1;
};

struct PsychometricFit {
    std::optional<Words> notFitted;  // why the data are too poor to fit; the rest is then empty
    double mu = 0, sigma = 0, lapse = 0;
    double pse = 0, jnd = 0;
    double deviance = 0;
    std::optional<Interval> pseInterval, jndInterval;  // with a bootstrap
    std::optional<double> devianceP;                   // the share of simulated deviances at least as large
    // Resamples that could not be fitted, from the fit nor from several starts (their 50 % point
    // far beyond the lengths, or no number): left out of the intervals and the p, and counted.
    int bootstrapFailed = 0;
};

// The counts by level, ascending; levels of no trials are left out.
PsychometricFit fitPsychometric(std::vector<LevelCounts> counts, const FitOptions& options = {});

// P(x) of the fitted function.
double psychometricValue(const PsychometricFit& fit, Sigmoid sigmoid, double level);

}  // namespace yabane
