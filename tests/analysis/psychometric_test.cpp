#include <gtest/gtest.h>

#include "analysis/psychometric.h"

namespace yabane {
namespace {

// Seven comparison lengths, 20 answers each.
std::vector<LevelCounts> counts(std::vector<int> longer)
{
    std::vector<LevelCounts> out;
    for (std::size_t i = 0; i < longer.size(); ++i)
        out.push_back({145.0 + 5.0 * double(i), 20, longer[i]});
    return out;
}

// Without a lapse the fit is a binomial GLM. R 4.2:
//   glm(cbind(k, n - k) ~ x, family = binomial(link = "probit"))  mu = -b0 / b1, sigma = 1 / b1,
//   JND = qnorm(0.75) / b1, deviance(m); the same with link = "logit" and JND = log(3) / b1.
TEST(Psychometric, WithoutALapseTheFitIsRsBinomialGlm)
{
    const auto data = counts({2, 4, 7, 11, 15, 18, 19});
    const PsychometricFit probit = fitPsychometric(data, {Sigmoid::CumulativeNormal, 0, 0, 1});
    ASSERT_FALSE(probit.notFitted);
    EXPECT_NEAR(probit.pse, 158.353067983, 1e-5);
    EXPECT_NEAR(probit.sigma, 9.87674188613, 1e-5);
    EXPECT_NEAR(probit.jnd, 6.66176116752, 1e-5);
    EXPECT_NEAR(probit.deviance, 0.161037183912, 1e-7);
    EXPECT_EQ(probit.lapse, 0);

    const PsychometricFit logit = fitPsychometric(data, {Sigmoid::Logistic, 0, 0, 1});
    EXPECT_NEAR(logit.pse, 158.349114365, 1e-5);
    EXPECT_NEAR(logit.jnd, 6.35973602619, 1e-5);
    EXPECT_NEAR(logit.deviance, 0.151669540829, 1e-7);
}

// With lapses at both ends the lapse is fitted inside its bound. R 4.2: the same likelihood
// minimised by optim (L-BFGS-B from 27 starts with lapse in [0, 0.06], then Nelder-Mead and BFGS
// from the best): mu 160.000000108, sigma 4.01820542823, lapse 0.0270500397221.
TEST(Psychometric, TheLapseIsFittedWithinItsBound)
{
    const PsychometricFit fit =
        fitPsychometric(counts({1, 0, 3, 10, 17, 20, 19}), {Sigmoid::CumulativeNormal, 0.06, 0, 1});
    ASSERT_FALSE(fit.notFitted);
    EXPECT_NEAR(fit.pse, 160.000000108, 1e-4);
    EXPECT_NEAR(fit.sigma, 4.01820542823, 1e-4);
    EXPECT_NEAR(fit.lapse, 0.0270500397221, 1e-5);
    EXPECT_NEAR(fit.jnd, 2.71023837552, 1e-4);
}

TEST(Psychometric, TheBootstrapIsSeededAndBracketsTheFit)
{
    const auto data = counts({2, 4, 7, 11, 15, 18, 19});
    const FitOptions options{Sigmoid::CumulativeNormal, 0.06, 200, 7};
    const PsychometricFit a = fitPsychometric(data, options), b = fitPsychometric(data, options);
    ASSERT_TRUE(a.pseInterval && a.jndInterval && a.devianceP);
    EXPECT_EQ(a.pseInterval->low, b.pseInterval->low);
    EXPECT_EQ(a.jndInterval->high, b.jndInterval->high);
    EXPECT_LT(a.pseInterval->low, a.pse);
    EXPECT_GT(a.pseInterval->high, a.pse);
    EXPECT_LT(a.jndInterval->low, a.jnd);
    EXPECT_GT(a.jndInterval->high, a.jnd);
    // The data lie closer to the curve than most simulated sets: a large p.
    EXPECT_GT(*a.devianceP, 0.5);
    EXPECT_LE(*a.devianceP, 1.0);
}

// The intervals against an independent percentile bootstrap of 10^4 resamples. R 4.2: the
// likelihood of the test above minimised by optim (L-BFGS-B, lapse in [0, 0.06], 27 starts) gives
// mu 158.341030, sigma 9.278892, lapse 0.015868; set.seed(20261218), 10^4 times rbinom(7, 20, P(x))
// refitted (L-BFGS-B from the fit and three other starts, the best), quantile(type = 7) at
// 2.5 % and 97.5 %: PSE [155.6496, 160.9016], JND = qnorm(0.75) sigma [3.3864, 8.3680]. The Monte
// Carlo error of each bound is 0.03-0.04 px there (from the order statistics' binomial interval),
// and as much here: the bounds must agree within three times the two together, 0.15 px.
TEST(Psychometric, TheBootstrapAgreesWithAnIndependentOneOfTenThousandResamples)
{
    const PsychometricFit fit =
        fitPsychometric(counts({2, 4, 7, 11, 15, 18, 19}), {Sigmoid::CumulativeNormal, 0.06, 10000, 1});
    ASSERT_TRUE(fit.pseInterval && fit.jndInterval);
    EXPECT_EQ(fit.bootstrapFailed, 0);
    EXPECT_NEAR(fit.mu, 158.341030, 1e-3);
    EXPECT_NEAR(fit.lapse, 0.015868, 1e-4);
    EXPECT_NEAR(fit.pseInterval->low, 155.6496, 0.15);
    EXPECT_NEAR(fit.pseInterval->high, 160.9016, 0.15);
    EXPECT_NEAR(fit.jndInterval->low, 3.3864, 0.15);
    EXPECT_NEAR(fit.jndInterval->high, 8.3680, 0.15);
}

TEST(Psychometric, DataTooPoorToFitSaySo)
{
    const struct {
        const char* name;
        std::vector<LevelCounts> counts;
        const char* english;
    } rows[] = {
        {"two levels", {{150, 20, 5}, {160, 20, 15}}, "fewer than three comparison lengths: not fitted"},
        {"one answer", counts({0, 0, 0, 0, 0, 0, 0}), "every answer is the same: not fitted"},
        {"the other answer", counts({20, 20, 20, 20, 20, 20, 20}), "every answer is the same: not fitted"},
        {"levels without trials",
         {{150, 20, 5}, {160, 0, 0}, {170, 20, 15}},
         "fewer than three comparison lengths: not fitted"},
        // Answers that do not follow the length (a participant pressing keys in turn): the best
        // function is nearly flat, its 50 % point some 10^8 px away.
        {"answers that do not follow the length",
         {{120, 4, 4}, {130, 4, 1}, {140, 4, 2}, {150, 4, 3}, {160, 4, 1}},
         "the PSE lies far beyond the lengths shown (the answers hardly depend on the length): not estimated"},
    };
    for (const auto& r : rows) {
        const PsychometricFit fit = fitPsychometric(r.counts);
        ASSERT_TRUE(fit.notFitted) << r.name;
        EXPECT_EQ(fit.notFitted->english, r.english) << r.name;
    }
}

// Weak answers, 4 a level: some simulated answer sets fit no function near the lengths, from the
// fit nor from several starts. They are counted and left out; the interval is the rest's.
TEST(PsychometricFit, ResamplesThatCannotBeFittedAreCountedAndLeftOut)
{
    const PsychometricFit weak = fitPsychometric({{120, 4, 1}, {130, 4, 1}, {140, 4, 2}, {150, 4, 3}, {160, 4, 3}});
    ASSERT_FALSE(weak.notFitted);
    EXPECT_GT(weak.bootstrapFailed, 0);
    EXPECT_LT(weak.bootstrapFailed, 200);
    ASSERT_TRUE(weak.pseInterval && weak.devianceP);
    EXPECT_GE(weak.pseInterval->low, 120 - 40);  // every resample kept lies near the lengths
    EXPECT_LE(weak.pseInterval->high, 160 + 40);
    EXPECT_LE(*weak.devianceP, 1);
    const PsychometricFit clear = fitPsychometric({{120, 4, 0}, {130, 4, 1}, {140, 4, 2}, {150, 4, 3}, {160, 4, 4}});
    EXPECT_EQ(clear.bootstrapFailed, 0);
}

// Separation is a property of the counts (Albert and Anderson 1984): no length answered both ways
// but one, "longer" never below it and always above. The likelihood then has no maximum (R's glm
// stops on a steep fit with "fitted probabilities numerically 0 or 1 occurred"), so no PSE or JND
// is given, only the lengths the 50 % point lies between, read off the proportions by hand.
TEST(Psychometric, AnswersThatSeparateGetTheLengthsThatBoundThemAndNoFit)
{
    const struct {
        const char* name;
        std::vector<LevelCounts> counts;
        std::optional<Interval> between;
        const char* english;
    } rows[] = {
        {"quasi-complete: 1 of 4 at 140",
         {{130, 5, 0}, {135, 5, 0}, {140, 4, 1}, {145, 5, 5}, {150, 5, 5}},
         Interval{140, 145},
         "the answers separate between 140 and 145 px, so no maximum-likelihood fit exists (the PSE lies between "
         "them): not estimated"},
        {"complete", {{130, 5, 0}, {135, 5, 0}, {140, 5, 5}, {145, 5, 5}}, Interval{135, 140}, nullptr},
        {"quasi-complete: 3 of 4 at 140", {{130, 5, 0}, {140, 4, 3}, {150, 5, 5}}, Interval{130, 140}, nullptr},
        {"half at the one mixed length", {{130, 5, 0}, {140, 4, 2}, {150, 5, 5}}, Interval{130, 150}, nullptr},
        {"the change at the longest length", {{130, 5, 0}, {140, 5, 0}, {150, 4, 1}}, std::nullopt,
         "the answers separate at the longest length, 150 px, so no maximum-likelihood fit exists (the PSE lies "
         "above it): not estimated"},
        {"the change at the shortest length", {{130.5, 4, 3}, {140, 5, 5}, {150, 5, 5}}, std::nullopt,
         "the answers separate at the shortest length, 130.5 px, so no maximum-likelihood fit exists (the PSE lies "
         "below it): not estimated"},
    };
    for (const auto& r : rows) {
        const PsychometricFit fit = fitPsychometric(r.counts);
        ASSERT_TRUE(fit.notFitted) << r.name;
        EXPECT_EQ(fit.pseBetween.has_value(), r.between.has_value()) << r.name;
        if (r.between && fit.pseBetween) {
            EXPECT_EQ(fit.pseBetween->low, r.between->low) << r.name;
            EXPECT_EQ(fit.pseBetween->high, r.between->high) << r.name;
        }
        if (r.english) {
            EXPECT_EQ(fit.notFitted->english, r.english) << r.name;
        }
        EXPECT_FALSE(fit.pseInterval) << r.name;
    }
    // Two lengths answered both ways: no separation, a fit.
    EXPECT_FALSE(fitPsychometric({{130, 5, 0}, {135, 5, 1}, {140, 4, 3}, {145, 5, 5}}).notFitted);
}

// Steep answers, 5 a level: many simulated sets separate. They are counted apart from the ones
// that fail and are not fitted, so no resample's arbitrary steep fit narrows the JND's interval.
TEST(PsychometricFit, ResamplesThatSeparateAreCountedAndNotFitted)
{
    const PsychometricFit fit = fitPsychometric({{130, 5, 0}, {135, 5, 1}, {140, 5, 3}, {145, 5, 4}, {150, 5, 5}});
    ASSERT_FALSE(fit.notFitted);
    EXPECT_GT(fit.bootstrapSeparated, 100);
    EXPECT_LT(fit.bootstrapSeparated, 1000);
    ASSERT_TRUE(fit.jndInterval);
    EXPECT_GT(fit.jndInterval->low, 0.01);  // no resample fitted at a vanishing spread
}

// The bootstrap's stream is the answers': the same counts in any order of levels give the same
// numbers, and other answers another stream.
TEST(PsychometricFit, TheBootstrapIsSeededByTheAnswersAlone)
{
    const std::vector<LevelCounts> data = counts({2, 4, 7, 11, 15, 18, 19});
    std::vector<LevelCounts> reversed(data.rbegin(), data.rend());
    const FitOptions options{Sigmoid::CumulativeNormal, 0.06, 200, 1};
    const PsychometricFit a = fitPsychometric(data, options), b = fitPsychometric(reversed, options);
    ASSERT_TRUE(a.pseInterval && b.pseInterval);
    EXPECT_EQ(a.pseInterval->low, b.pseInterval->low);
    EXPECT_EQ(a.devianceP, b.devianceP);
    const PsychometricFit stated = fitPsychometric(data, {Sigmoid::CumulativeNormal, 0.06, 200, 2});
    EXPECT_NE(a.pseInterval->low, stated.pseInterval->low);
}

}  // namespace
}  // namespace yabane
