#pragma once

// Watson and Pelli's QUEST on the comparison's length: a posterior over the PSE on a grid of
// tenth pixels, from a normal prior (mean the region's length, SD prior-sd), updated after each
// answer by the likelihood of a cumulative-normal psychometric function with SD slope-sd and
// lapse (equal to the guess rate):
//     P(comparison looks longer | level x, PSE t) = lapse + (1 - 2 lapse) Phi((x - t) / slope-sd).
// The next level is the posterior's mean rounded to a pixel; the posterior's mean and SD are what
// each trial records. Distributions are Boost.Math's.

#include <cstdint>
#include <vector>

namespace yabane {

// The posterior's grid step, pixels: the least prior and slope SD a plan may give.
inline constexpr double kQuestGridStep = 0.1;

// The prior SD is at least the grid step; the grid reaches 6 SDs each side of the mean, at most
// 6000 px (a plan's prior-sd is at most 1000), so it holds at most 120,001 points.
struct QuestRule {
    double priorMean = 0;
    double priorSd = 20;
    double slopeSd = 5;
    double lapse = 0.02;
    int trials = 40;
};

class Quest {
public:
    explicit Quest(const QuestRule& rule);

    std::int32_t level() const;  // the posterior's mean, rounded to a pixel
    double mean() const;
    double sd() const;
    void answer(std::int32_t level, bool comparisonLonger);
    int trials() const { return trials_; }
    bool done() const { return trials_ >= rule_.trials; }

private:
    QuestRule rule_;
    std::vector<double> grid_;
    std::vector<double> logPosterior_;
    int trials_ = 0;
};

}  // namespace yabane
