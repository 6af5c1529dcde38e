#include <gtest/gtest.h>

#include <cmath>

#include <boost/math/distributions/normal.hpp>
#include <boost/random/bernoulli_distribution.hpp>
#include <boost/random/mersenne_twister.hpp>

#include "study/quest.h"
#include "study/staircase.h"

namespace yabane {
namespace {

// Worked by hand: from 150 with steps 8, 4, 2, 1: longer, longer (142, 134), test (a reversal at
// 134, then 4 up), test (142), longer (a reversal at 142, then 2 down), test (a reversal at 140,
// then 1 up), longer (the fourth reversal, at 141): done, the mean of the last two 140.5.
TEST(Staircase, StepsShrinkAtEachReversalAndTheEstimateIsTheLastReversalsMean)
{
    Staircase s({150, {8, 4, 2, 1}, 4, 2});
    const struct {
        std::int32_t level;
        bool longer, reversal;
    } trials[] = {{150, true, false}, {142, true, false}, {134, false, true}, {138, false, false},
                  {142, true, true},  {140, false, true}, {141, true, true}};
    for (const auto& t : trials) {
        ASSERT_FALSE(s.done());
        EXPECT_EQ(s.level(), t.level);
        EXPECT_EQ(s.answer(t.longer), t.reversal) << t.level;
    }
    EXPECT_TRUE(s.done());
    EXPECT_EQ(s.reversalLevels(), (std::vector<std::int32_t>{134, 142, 140, 141}));
    EXPECT_DOUBLE_EQ(*s.estimate(), 140.5);
    EXPECT_FALSE(Staircase({150, {1}, 4, 2}).estimate());
}

// An observer whose answers follow a cumulative normal (PSE 160, SD 8, no lapse), seeded: one
// staircase from below and one from above, each to 30 reversals, averaged over their last 24.
TEST(Staircase, ConvergesOnThePseOfANoisyObserver)
{
    boost::random::mt19937_64 random(2026);
    const boost::math::normal_distribution<double> observer(160, 8);
    double sum = 0;
    for (std::int32_t start : {130, 190}) {
        Staircase s({start, {8, 4, 2, 1}, 30, 24});
        while (!s.done()) {
            boost::random::bernoulli_distribution<double> longer(boost::math::cdf(observer, s.level()));
            s.answer(longer(random));
        }
        sum += *s.estimate();
    }
    EXPECT_NEAR(sum / 2, 160, 3);
}

// A weighted staircase, worked by hand: from 100 with a step of 2 and an up weight of 3 (the step
// up 6): test (106), test (112), longer (a reversal at 112, then 2 down: 110), longer (108), test
// (a reversal at 108, then 6 up): two reversals, done, their mean 110.
TEST(Staircase, AWeightedStaircaseStepsUpByItsWeight)
{
    StaircaseRule rule{100, {2}, 2, 2};
    rule.upWeight = 3;
    Staircase s(rule);
    const struct {
        std::int32_t level;
        bool longer, reversal;
    } trials[] = {{100, false, false}, {106, false, false}, {112, true, true}, {110, true, false}, {108, false, true}};
    for (const auto& t : trials) {
        ASSERT_FALSE(s.done());
        EXPECT_EQ(s.level(), t.level);
        EXPECT_EQ(s.answer(t.longer), t.reversal) << t.level;
    }
    EXPECT_TRUE(s.done());
    EXPECT_EQ(s.level(), 114);
    EXPECT_DOUBLE_EQ(*s.estimate(), 110);
    // A weight that rounds below a pixel still steps one.
    StaircaseRule fine{100, {1}, 2, 2};
    fine.downWeight = 0.3;
    Staircase small(fine);
    small.answer(true);
    EXPECT_EQ(small.level(), 99);
}

// The same observer (PSE 160, SD 8) with the weighted staircase's two mirrored tracks at p = 0.75:
// the track from below (up weight 3) settles where "comparison longer" is 75 %, 160 + 8 qnorm(0.75)
// = 165.40 by hand; the track from above (down weight 3) at 25 %, 154.60; their mean at the PSE.
TEST(Staircase, AWeightedStaircaseTracksItsTargetAndItsMirror)
{
    boost::random::mt19937_64 random(2027);
    const boost::math::normal_distribution<double> observer(160, 8);
    double estimates[2] = {};
    for (int track = 0; track < 2; ++track) {
        StaircaseRule rule{track == 0 ? 130 : 190, {8, 4, 2, 1}, 60, 50};
        (track == 0 ? rule.upWeight : rule.downWeight) = 3;
        Staircase s(rule);
        while (!s.done()) {
            boost::random::bernoulli_distribution<double> longer(boost::math::cdf(observer, s.level()));
            s.answer(longer(random));
        }
        estimates[track] = *s.estimate();
    }
    EXPECT_NEAR(estimates[0], 165.40, 3);
    EXPECT_NEAR(estimates[1], 154.60, 3);
    EXPECT_NEAR((estimates[0] + estimates[1]) / 2, 160, 2);
}

// R 4.2, the same grid (tenths of a pixel, 120 either side of 150), prior dnorm(g, 150, 20),
// likelihood 0.02 + 0.96 pnorm((x - g) / 5), after longer at 150, test at 145, longer at 155,
// test at 148: mean 149.459628626, sd 4.26866502539.
// At the bounds a plan may give (the least SDs, no lapse) and levels far outside the prior, every
// answer leaves a posterior of numbers and a level on the canvas's scale.
TEST(Quest, EveryAcceptedRuleGivesANumberAtTheExtremes)
{
    for (const QuestRule rule : {QuestRule{150, kQuestGridStep, kQuestGridStep, 0, 40},
                                 QuestRule{150, 1000, kQuestGridStep, 0, 40}, QuestRule{0, kQuestGridStep, 1000, 0.49, 40}}) {
        Quest q(rule);
        for (const auto& [level, longer] : {std::pair{400, false}, {0, true}, {400, true}, {0, false}}) {
            q.answer(level, longer);
            EXPECT_TRUE(std::isfinite(q.mean())) << rule.priorSd << " " << rule.slopeSd;
            EXPECT_TRUE(std::isfinite(q.sd()));
            EXPECT_GE(q.level(), -10000);
            EXPECT_LE(q.level(), 10000);
        }
    }
}

TEST(Quest, ThePosteriorAgreesWithR)
{
    Quest q({150, 20, 5, 0.02, 40});
    EXPECT_EQ(q.level(), 150);
    q.answer(150, true);
    q.answer(145, false);
    q.answer(155, true);
    q.answer(148, false);
    EXPECT_NEAR(q.mean(), 149.459628626, 1e-8);
    EXPECT_NEAR(q.sd(), 4.26866502539, 1e-8);
    EXPECT_EQ(q.level(), 149);
    EXPECT_EQ(q.trials(), 4);
    EXPECT_FALSE(q.done());
}

TEST(Quest, FindsThePseOfANoisyObserver)
{
    boost::random::mt19937_64 random(7);
    const boost::math::normal_distribution<double> observer(160, 8);
    Quest q({150, 20, 8, 0.02, 60});
    while (!q.done()) {
        const std::int32_t level = q.level();
        boost::random::bernoulli_distribution<double> longer(boost::math::cdf(observer, level));
        q.answer(level, longer(random));
    }
    EXPECT_NEAR(q.mean(), 160, 3 * q.sd());
    EXPECT_LT(q.sd(), 4);
}

}  // namespace
}  // namespace yabane
