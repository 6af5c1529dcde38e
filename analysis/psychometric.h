#pragma once

// A psychometric function fitted to forced-choice answers (not fitted: fewer than three lengths,
// every answer the same, or a 50 % point more than the lengths' range beyond them): the proportion of "the comparison
// looked longer" against the comparison's length,
//
//     P(x) = lapse + (1 - 2 lapse) F((x - mu) / sigma)
//
// Answers that separate (never "longer" below some length, always above it, both answers at one
// length at most) have no maximum-likelihood fit: the likelihood grows without end as the function
// steepens. They are found before fitting and get no PSE or JND, only the lengths their 50 % point
// lies between (R's glm "converges" on them to an arbitrary steep fit).
//
// with F the cumulative normal (the default) or the logistic, and the lapse (equal to the guess
// rate, as for a yes/no answer) bounded in [0, maxLapse]. Fitted by maximum likelihood over the
// binomial counts with GSL's Nelder-Mead simplex (sigma through its logarithm, the lapse through
// a bounded cosine), from several starts. The PSE is the sigmoid's 50 % point, mu; the JND half the
// distance between its 25 % and 75 % points (0.6745 sigma for the normal, ln 3 sigma for the
// logistic), both of F itself, without guess and lapse. A parametric bootstrap (seeded) refits
// simulated answers for 95 % percentile intervals of PSE and JND, and compares the deviance with
// the simulated ones for a goodness-of-fit p; a resample is refitted from the fit, and from several
// starts where that fails; one that separates is counted and not fitted. The bootstrap's stream is
// seeded by the stated seed and the answers alone, so the same answers give the same numbers
// whoever gave them.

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
    std::uint64_t seed = 1;  // the stated seed, mixed with the answers
};

struct PsychometricFit {
    std::optional<Words> notFitted;  // why the data are too poor to fit; the rest is then empty
    // Answers that separate with a length on each side: the longest length answered "longer" less
    // than half the time and the shortest answered so more than half (notFitted says so too).
    std::optional<Interval> pseBetween;
    bool separated = false;  // the answers separate (pseBetween unset: beyond the lengths shown)
    double mu = 0, sigma = 0, lapse = 0;
    double pse = 0, jnd = 0;
    double deviance = 0;
    std::optional<Interval> pseInterval, jndInterval;  // with a bootstrap
    std::optional<double> devianceP;                   // the share of simulated deviances at least as large
    // Resamples that could not be fitted, from the fit nor from several starts (their 50 % point
    // far beyond the lengths, or no number): left out of the intervals and the p, and counted.
    int bootstrapFailed = 0;
    int bootstrapSeparated = 0;  // resamples that separate: counted, not fitted, left out likewise
};

// The answers separate (levels ascending, both answers among them): where the 50 % point lies, or
// none when they do not separate. `between` is unset when the change is at the shortest or longest
// length, the point then beyond it.
struct Separation {
    std::optional<Interval> between;
    Words said;
};
std::optional<Separation> separationOf(const std::vector<LevelCounts>& sorted);

// The counts by level, ascending; levels of no trials are left out.
PsychometricFit fitPsychometric(std::vector<LevelCounts> counts, const FitOptions& options = {});

// P(x) of the fitted function.
double psychometricValue(const PsychometricFit& fit, Sigmoid sigmoid, double level);

}  // namespace yabane
