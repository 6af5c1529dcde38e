#pragma once

// Exclusions: those a plan declared before the data were collected (its trials record them) always
// apply; rules given at the analysis add to them, or replace them when asked to; nothing else is
// excluded, and every exclusion is listed (participant, session, trial, rule, the value that broke
// it):
//
//   rt-min, rt-max  a forced choice answered faster than rt-min or slower than rt-max ms;
//   outlier-mad     an adjustment whose comparison length lies more than K median absolute
//                   deviations from the median of its cell (participant, condition), the MAD
//                   scaled by 1.4826 as R's mad() does; a cell of MAD 0 loses none;
//   poor-fit        a participant with a forced-choice cell whose psychometric function could
//                   not be fitted, or fits its answers poorly: the bootstrap's goodness-of-fit
//                   (deviance) p below .05. All of that participant's trials go (trial 0).
//   focus-lost      a trial the participant left (full screen, the window's focus or the page's
//                   visibility lost; the trial's focus-lost), where the view watched for it.
//
// The trial rules apply first, then the participants' fits are made of the trials left.

#include <optional>
#include <string>
#include <vector>

#include "analysis/participant_summary.h"
#include "base/error.h"
#include "base/language.h"
#include "results/trial.h"

namespace yabane {

struct ExclusionRules {
    std::optional<double> rtMinMs, rtMaxMs;
    std::optional<double> outlierMad;
    bool poorFit = false;
    bool focusLost = false;
    bool any() const { return rtMinMs || rtMaxMs || outlierMad || poorFit || focusLost; }
};

// The rules of an analysis as they were decided: the plan's, those added at the analysis, and the
// rules applied (the plan's with the added ones; the added ones alone where they replace the
// plan's). Made by decideExclusions only.
struct ExclusionDecision {
    ExclusionRules declared, added;
    bool replaced = false;
    ExclusionRules applied;
};
// Throws Error when an added bound differs from the plan's (rt-max 9000 against its 3000) without
// replace, or when the rules applied would leave no answer time (rt-min not below rt-max).
ExclusionDecision decideExclusions(const ExclusionRules& declared, const ExclusionRules& added, bool replace);

struct Exclusion {
    std::string participant, session;
    int trial = 0;     // 0: the participant's every trial
    std::string rule;  // "rt-min", "rt-max", "outlier-mad", "poor-fit", "focus-lost"
    std::string value;  // the answer time (ms), the length and its cell's median and MAD, the p, the times left
};

struct Excluded {
    std::vector<Trial> kept;
    std::vector<Exclusion> exclusions;
    std::vector<Trial> dropped;  // the trial rules' (excludeTrials): the trials left out, in their order
};

// The rules a plan declared, as its trials record them (Trial::exclusions); none where none did.
// Throws Error naming both when the trials declare two different sets.
ExclusionRules declaredExclusions(const std::vector<Trial>& trials);

// The trial rules (focus-lost, rt-min, rt-max, outlier-mad).
Excluded excludeTrials(std::vector<Trial> trials, const ExclusionRules& rules);
// poor-fit: the participants whose cells of this summary fit poorly, and all their trials.
Excluded excludePoorFits(std::vector<Trial> trials, const std::vector<ParticipantCondition>& summary);

std::string exclusionsCsv(const std::vector<Exclusion>& exclusions);
// The decision as the text tells it of the trials analysed: a rule for a kind of trial they hold
// none of (answer times without a forced choice, outliers without an adjustment) that left none
// out is not told.
ExclusionDecision toldOf(ExclusionDecision decision, const std::vector<Trial>& analysed,
                         const std::vector<Exclusion>& exclusions);

// What the methods text says of the rules and what they excluded: those the plan declared and
// those added at the analysis apart, and the plan's rules that were replaced; empty when none was
// declared or asked.
Words exclusionsWords(const ExclusionDecision& decision, const std::vector<Exclusion>& exclusions);

}  // namespace yabane
