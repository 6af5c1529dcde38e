#pragma once

// A 1-up/1-down staircase on the comparison's length, which converges on the 50 % point of "the
// comparison looks longer", the PSE. After "the comparison looked longer" the next comparison is
// one step shorter, after "the test looked longer" one step longer. A reversal is a trial whose
// answer turns the direction the staircase went before it; the step sizes are used in turn, the
// next after each reversal, the last kept. The staircase ends after its number of reversals; its
// estimate is the mean level of the trials of its last K reversals.

#include <cstdint>
#include <optional>
#include <vector>

namespace yabane {

struct StaircaseRule {
    std::int32_t start = 0;                       // the first level
    std::vector<std::int32_t> steps{8, 4, 2, 1};  // each above 0
    int reversals = 12;                           // the stopping rule, at least 1
    int averageLast = 8;                          // K, from 1 to reversals
    // A weighted staircase's (Kaernbach 1991): a step up (after "the test looked longer") or down
    // is the step times its weight, rounded to whole pixels and at least 1. Equal weights track
    // the 50 % point; an up weight of p / (1 - p) tracks p of "comparison longer", a down weight of
    // it 1 - p.
    double upWeight = 1, downWeight = 1;
};

class Staircase {
public:
    explicit Staircase(StaircaseRule rule);

    std::int32_t level() const { return level_; }  // the level to show next
    bool done() const { return int(reversalLevels_.size()) >= rule_.reversals; }
    // The answer to the trial at level(): whether the comparison looked longer. Returns whether
    // the trial was a reversal. The wrap of a 32-bit level is never reached: levels stop at the
    // int32 bounds.
    bool answer(bool comparisonLonger);
    const std::vector<std::int32_t>& reversalLevels() const { return reversalLevels_; }
    // The mean level at the last K reversals; none before K reversals.
    std::optional<double> estimate() const;

private:
    StaircaseRule rule_;
    std::int32_t level_;
    int direction_ = 0;  // -1 down, +1 up, 0 before the first answer
    std::vector<std::int32_t> reversalLevels_;
};

}  // namespace yabane
