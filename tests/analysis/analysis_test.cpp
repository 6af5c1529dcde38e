#include <gtest/gtest.h>

#include <array>

#include "analysis/anova.h"
#include "analysis/group_summary.h"
#include "analysis/pairwise.h"
#include "analysis/participant_summary.h"
#include "support/four_participants.h"

namespace yabane {
namespace {

using four_participants::condition;
using four_participants::trial;

// R: aggregate(cbind(pse, err) ~ participant + kind + angle, long, mean), sd() and 0.6745 * sd.
TEST(ParticipantSummary, EachParticipantsConditionsAgreeWithR)
{
    const auto s = summarizeParticipants(four_participants::trials());
    ASSERT_EQ(s.size(), 24u);
    struct Row {
        std::size_t index;
        const char* participant;
        int kind;
        std::int32_t angle;
        double pse, sd, se, probableError, errorPercent;
    };
    const Row rows[] = {
        {0, "P1", fkInward, 15, 135.5, 2.12132034356, 1.5, 1.43083057173, -9.66666666667},
        {1, "P1", fkInward, 30, 139.0, 4.24264068712, 3.0, 2.86166114346, -7.33333333333},
        {2, "P1", fkInward, 60, 145.5, 4.94974746831, 3.5, 3.33860466737, -3.0},
        {3, "P1", fkOutward, 15, 163.0, 2.82842712475, 2.0, 1.90777409564, 8.66666666667},
        {5, "P1", fkOutward, 60, 152.5, 2.12132034356, 1.5, 1.43083057173, 1.66666666667},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        const ParticipantCondition& p = s[r.index];
        EXPECT_EQ(p.participant, r.participant);
        EXPECT_EQ(p.condition, condition(r.kind, r.angle));
        EXPECT_EQ(p.pse.n, 2);
        EXPECT_DOUBLE_EQ(p.pse.mean, r.pse);
        EXPECT_NEAR(*p.pse.sd, r.sd, 1e-10);
        EXPECT_NEAR(*p.pse.se, r.se, 1e-10);
        EXPECT_NEAR(*p.probableError, r.probableError, 1e-10);
        EXPECT_NEAR(*p.constantErrorPercent, r.errorPercent, 1e-10);
        EXPECT_DOUBLE_EQ(p.constantErrorPixels, r.pse - 150);
    }
    // P1, inward, 15 degrees: ascending 137, descending 134.
    EXPECT_EQ(s[0].ascendingN, 1);
    EXPECT_DOUBLE_EQ(*s[0].ascendingMean, 137);
    EXPECT_DOUBLE_EQ(*s[0].descendingMean, 134);
    EXPECT_DOUBLE_EQ(*s[0].ascendingMinusDescending, 3);
    EXPECT_EQ(s[6].participant, "P2");
    // The height was never moved from the region's width: no mean height is given.
    EXPECT_FALSE(s[0].meanHeight);
}

TEST(ParticipantSummary, ParticipantsAreNotPooledAndHeightsAreAveragedWhereTheyMoved)
{
    const Condition c = condition(fkInward, 30);
    auto a = trial("B", c, csSmaller, 140);
    a.comparisonHeight = 24;
    const auto s = summarizeParticipants({a, trial("A", c, csLarger, 160), trial("B", c, csLarger, 150)});
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].participant, "B");  // the order of the first trials
    EXPECT_EQ(s[0].pse.n, 2);
    EXPECT_DOUBLE_EQ(s[0].pse.mean, 145);
    EXPECT_DOUBLE_EQ(*s[0].meanHeight, 22);  // (24 + 20) / 2
    EXPECT_EQ(s[1].participant, "A");
    EXPECT_EQ(s[1].pse.n, 1);
    EXPECT_FALSE(s[1].pse.sd);
    EXPECT_FALSE(s[1].probableError);
    EXPECT_FALSE(s[1].ascendingMean);
    EXPECT_FALSE(s[1].ascendingMinusDescending);
}

// R: for each condition, x <- the participants' mean errors; mean, sd, t.test(x) (conf.int,
// statistic, p.value) and mean(x) / sd(x); the same for the mean PSEs.
TEST(GroupSummary, EachConditionOverParticipantsAgreesWithR)
{
    const auto g = summarizeGroup(summarizeParticipants(four_participants::trials()));
    ASSERT_EQ(g.size(), 6u);
    struct Row {
        std::size_t index;
        int kind;
        std::int32_t angle;
        double mean, sd, se, low, high, t, p, dz, pse, pseSd, pseLow, pseHigh;
    };
    const Row rows[] = {
        {0, fkInward, 15, -8.33333333333, 2.86744175568, 1.43372087784, -12.8960730438, -3.77059362284, -5.81238193719,
         0.0101382409797, -2.9061909686, 137.5, 4.30116263352, 130.655890434, 144.344109566},
        {2, fkInward, 60, -2.41666666667, 1.70782512766, 0.85391256383, -5.13419755046, 0.300864217129, -2.83011021155,
         0.0661836557904, -1.41505510578, 146.375, 2.56173769149, 142.298703674, 150.451296326},
        {4, fkOutward, 30, 7, 1.36082763488, 0.68041381744, 4.83461956062, 9.16538043938, 10.2878569197,
         0.00195847448209, 5.14392845984, 160.5, 2.04124145232, 157.251929341, 163.748070659},
        {5, fkOutward, 60, 4, 3.94405318873, 1.97202659437, -2.27586874916, 10.2758687492, 2.02837021135, 0.13555683315,
         1.01418510567, 156, 5.9160797831, 146.586196876, 165.413803124},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        const GroupCondition& c = g[r.index];
        EXPECT_EQ(c.condition, condition(r.kind, r.angle));
        EXPECT_EQ(c.errorPercent.n, 4);
        EXPECT_NEAR(c.errorPercent.mean, r.mean, 1e-10);
        EXPECT_NEAR(*c.errorPercent.sd, r.sd, 1e-10);
        EXPECT_NEAR(*c.errorPercent.se, r.se, 1e-10);
        EXPECT_NEAR(c.errorInterval->low, r.low, 1e-9);
        EXPECT_NEAR(c.errorInterval->high, r.high, 1e-9);
        EXPECT_NEAR(c.errorTest->t, r.t, 1e-9);
        EXPECT_EQ(c.errorTest->df, 3);
        EXPECT_NEAR(c.errorTest->p, r.p, 1e-12);
        EXPECT_NEAR(c.errorTest->dz, r.dz, 1e-9);
        EXPECT_DOUBLE_EQ(c.pse.mean, r.pse);
        EXPECT_NEAR(*c.pse.sd, r.pseSd, 1e-10);
        EXPECT_NEAR(c.pseInterval->low, r.pseLow, 1e-8);
        EXPECT_NEAR(c.pseInterval->high, r.pseHigh, 1e-8);
    }
}

TEST(GroupSummary, OneParticipantHasNoIntervalAndNoTest)
{
    const Condition c = condition(fkInward, 30);
    const auto g = summarizeGroup(summarizeParticipants({trial("A", c, csSmaller, 140), trial("A", c, csLarger, 150)}));
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].errorPercent.n, 1);
    EXPECT_FALSE(g[0].errorInterval);
    EXPECT_FALSE(g[0].errorTest);
}

// R: car::Anova(lm(Y ~ 1), idata, idesign = ~kind * angle, type = "III") on the participants' mean
// errors, summary(..., multivariate = FALSE): sums of squares, F, p and GG eps with Pr(>F[GG]);
// partial eta squared = SS / (SS + error SS). aov(err ~ kind * angle + Error(participant/(kind *
// angle))) gives the same sums of squares and F.
TEST(Anova, TwoWithinFactorsAgreeWithR)
{
    const Anova a = repeatedMeasuresAnova(summarizeParticipants(four_participants::trials()));
    ASSERT_EQ(a.status, AnovaStatus::Done);
    EXPECT_EQ(a.participants, 4);
    ASSERT_EQ(a.factors.size(), 2u);
    EXPECT_EQ(factorName(a.factors[0]), "figure-kind");
    EXPECT_EQ(factorName(a.factors[1]), "fin-angle");
    EXPECT_EQ(a.factors[1].levels, (std::vector<std::int32_t>{15, 30, 60}));
    struct Row {
        const char* name;
        int df1, df2;
        double ss, errorSs, f, p, eta;
        std::optional<double> epsilon, correctedP;
    };
    const Row rows[] = {
        {"figure-kind", 1, 3, 1031.40740740741, 1.74074074074074, 1777.53191489361, 2.93674181156797e-05,
         0.998315110234809, std::nullopt, std::nullopt},
        {"fin-angle", 2, 6, 5.06481481481481, 8.45370370370371, 1.7973713033954, 0.244542172000196, 0.374657534246575,
         0.993051005358577, 0.244937060117397271},
        {"figure-kind:fin-angle", 2, 6, 169.453703703704, 13.6203703703704, 37.3235893949694, 0.000411799877240112,
         0.925601861217884, 0.884797377143563, 0.000825650847559453},
    };
    ASSERT_EQ(a.effects.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        const AnovaEffect& e = a.effects[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(effectName(a, e), r.name);
        EXPECT_EQ(e.df1, r.df1);
        EXPECT_EQ(e.df2, r.df2);
        EXPECT_NEAR(e.sumOfSquares, r.ss, 1e-9);
        EXPECT_NEAR(e.errorSumOfSquares, r.errorSs, 1e-9);
        EXPECT_NEAR(*e.f, r.f, 1e-8);
        EXPECT_NEAR(*e.p / r.p, 1, 1e-9);
        EXPECT_NEAR(*e.partialEtaSquared, r.eta, 1e-12);
        EXPECT_EQ(e.epsilon.has_value(), r.epsilon.has_value());
        if (r.epsilon) {
            EXPECT_NEAR(*e.epsilon, *r.epsilon, 1e-12);
            EXPECT_NEAR(*e.correctedP / *r.correctedP, 1, 1e-9);
        }
    }
}

// R: t.test(err) per condition on the participants' mean errors, then p.adjust(p, method =
// "holm") over the six, in the conditions' order (inward 15, 30, 60, outward 15, 30, 60).
TEST(GroupSummary, HolmAdjustsTheConditionsTestsAsAFamily)
{
    const auto group = summarizeGroup(summarizeParticipants(four_participants::trials()));
    const double p[] = {0.0101382409797431,  0.0143004592504751,  0.066183655790417,
                        0.00417522789308144, 0.00195847448208983, 0.135556833150217};
    const double holm[] = {0.0405529639189723, 0.0429013777514254, 0.132367311580834,
                           0.0208761394654072, 0.011750846892539,  0.135556833150217};
    ASSERT_EQ(group.size(), std::size(holm));
    for (std::size_t i = 0; i < group.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(group[i].errorTest->p / p[i], 1, 1e-9);
        EXPECT_NEAR(*group[i].holmP / holm[i], 1, 1e-9);
    }
    EXPECT_EQ(holmAdjusted({0.04, 0.01, 0.04, 0.5}), (std::vector<double>{0.12, 0.04, 0.12, 0.5}));  // by hand
}

// R: afex::aov_ez("participant", "err", d, within = c("kind", "angle"), anova_table = list(es =
// "ges")) on the same participants' mean errors: ges from its anova_table, Mauchly's W and p and
// the HF eps with Pr(>F[HF]) from summary() (car's summary.Anova.mlm: HF eps above 1 reported as
// it is and taken as 1 for its p).
TEST(Anova, SphericityAndGeneralizedEtaSquaredAgreeWithR)
{
    const Anova a = repeatedMeasuresAnova(summarizeParticipants(four_participants::trials()));
    ASSERT_EQ(a.status, AnovaStatus::Done);
    const struct {
        const char* name;
        double ges;
        std::optional<double> mauchlyW, mauchlyP, hfEpsilon, hfP;
    } rows[] = {
        {"figure-kind", 0.8893856889641, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"fin-angle", 0.0379834733699, 0.9930023789272, 0.9930023789272, 2.93146258583333, 0.244542172000196095},
        {"figure-kind:fin-angle", 0.5691494324366, 0.8697977346764, 0.8697977346764, 2.06370179046424,
         0.000411799877240112},
    };
    ASSERT_EQ(a.effects.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        const AnovaEffect& e = a.effects[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(effectName(a, e), r.name);
        EXPECT_NEAR(*e.generalizedEtaSquared, r.ges, 1e-12);
        EXPECT_EQ(e.mauchlyW.has_value(), r.mauchlyW.has_value());
        EXPECT_EQ(e.hfEpsilon.has_value(), r.hfEpsilon.has_value());
        if (r.mauchlyW) {
            EXPECT_NEAR(*e.mauchlyW, *r.mauchlyW, 1e-12);
            EXPECT_NEAR(*e.mauchlyP, *r.mauchlyP, 1e-12);
            EXPECT_NEAR(*e.hfEpsilon, *r.hfEpsilon, 1e-12);
            EXPECT_NEAR(*e.hfP / *r.hfP, 1, 1e-9);
        }
    }
}

// A plan of adjustment rows for two kinds at three angles beside a constant-stimuli and a
// staircase row at 40 degrees: the adjustment cells are their own complete design, and each
// forced-choice row its own (one condition: nothing to analyse); no cell is missing.
TEST(Anova, EachMethodsCellsAreTheirOwnDesignUnlessEveryConditionHadEveryMethod)
{
    const auto adjustment = summarizeParticipants(four_participants::trials());
    auto cells = adjustment;
    for (const char* name : {"P1", "P2", "P3", "P4"})
        for (Method m : {Method::Constant, Method::Staircase}) {
            ParticipantCondition p;
            p.participant = name;
            p.condition = four_participants::condition(fkInward, 40);
            p.method = m;
            p.constantErrorPercent = 5;
            cells.push_back(p);
        }
    const auto designs = anovasByDesign(cells);
    ASSERT_EQ(designs.size(), 3u);
    EXPECT_EQ(designs[0].method, Method::Adjustment);
    ASSERT_EQ(designs[0].status, AnovaStatus::Done);
    const Anova alone = repeatedMeasuresAnova(adjustment);
    ASSERT_EQ(designs[0].effects.size(), alone.effects.size());
    for (std::size_t i = 0; i < alone.effects.size(); ++i)
        EXPECT_EQ(designs[0].effects[i].f, alone.effects[i].f);
    EXPECT_EQ(designs[1].method, Method::Constant);
    EXPECT_EQ(designs[1].status, AnovaStatus::NoFactor);
    EXPECT_EQ(designs[2].method, Method::Staircase);
    EXPECT_EQ(designs[2].status, AnovaStatus::NoFactor);
    for (const auto& d : designs)
        EXPECT_TRUE(d.missing.empty());

    // Every condition by both methods: one design, the method a factor.
    auto crossed = adjustment;
    for (auto p : adjustment) {
        p.method = Method::Constant;
        crossed.push_back(p);
    }
    const auto one = anovasByDesign(crossed);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FALSE(one[0].method);
    ASSERT_FALSE(one[0].factors.empty());
    EXPECT_EQ(factorName(one[0].factors[0]), "method");
}

// R: the participants' means per level (aggregate(err ~ participant + angle, d, mean)), then
// t.test(x, y, paired = TRUE) for each pair: the mean difference, its 95 % interval, t and p;
// p.adjust(p, "holm") over the angle's three pairs. d_z is t / sqrt(n) (by hand).
TEST(Anova, PairsOfEachFactorsLevelsAgreeWithRsPairedTTests)
{
    const auto participants = summarizeParticipants(four_participants::trials());
    const auto designs = anovasByDesign(participants);
    const auto pairs = pairwiseComparisons(designs, participants);
    const struct {
        const char* factor;
        std::int32_t first, second;
        double mean, low, high, t, p;
        std::optional<double> holm;  // for the kind's one pair, its own p
    } rows[] = {
        {"figure-kind", fkInward, fkOutward, -13.1111111111111, -14.1007844691658, -12.1214377530564, -42.1607864596193,
         2.93674181156796e-05, 2.93674181156796e-05},
        {"fin-angle", 15, 30, 1.125, -0.691533507738619, 2.94153350773862, 1.97092543473155, 0.143317590901099,
         0.429952772703296},
        {"fin-angle", 15, 60, 0.583333333333334, -1.31060104307202, 2.47726770973869, 0.980196058819608,
         0.399272432204158, 0.798544864408315},
        {"fin-angle", 30, 60, -0.541666666666666, -2.49501506209753, 1.4116817287642, -0.882497503292769,
         0.442494153353221, 0.798544864408315},
    };
    ASSERT_EQ(pairs.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        const auto& c = pairs[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(factorName(c.design->factors[c.factor]), r.factor);
        EXPECT_EQ(c.first, r.first);
        EXPECT_EQ(c.second, r.second);
        EXPECT_NEAR(c.difference.mean, r.mean, 1e-12);
        EXPECT_NEAR(c.interval->low, r.low, 1e-12);
        EXPECT_NEAR(c.interval->high, r.high, 1e-12);
        EXPECT_NEAR(c.test->t, r.t, 1e-9);
        EXPECT_NEAR(c.test->p / r.p, 1, 1e-9);
        EXPECT_NEAR(c.test->dz, r.t / 2, 1e-9);
        EXPECT_NEAR(*c.holmP / *r.holm, 1, 1e-9);
    }
}

TEST(Anova, RefusedDesignsSayWhy)
{
    auto trials = four_participants::trials();
    // P3 lost the outward, 30 degree cell, and P4 every outward cell at 60 degrees.
    std::erase_if(trials, [](const Trial& t) {
        return (t.participant == std::string("P3") && t.condition == condition(fkOutward, 30)) ||
               (t.participant == std::string("P4") && t.condition == condition(fkOutward, 60));
    });
    const Anova incomplete = repeatedMeasuresAnova(summarizeParticipants(trials));
    EXPECT_EQ(incomplete.status, AnovaStatus::Incomplete);
    EXPECT_TRUE(incomplete.effects.empty());
    ASSERT_EQ(incomplete.missing.size(), 2u);
    EXPECT_EQ(incomplete.missing[0].participant, "P3");
    EXPECT_EQ(incomplete.missing[0].condition, condition(fkOutward, 30));
    EXPECT_EQ(incomplete.missing[1].participant, "P4");
    EXPECT_EQ(incomplete.missing[1].condition, condition(fkOutward, 60));

    std::erase_if(trials, [](const Trial& t) { return t.participant != std::string("P1"); });
    EXPECT_EQ(repeatedMeasuresAnova(summarizeParticipants(trials)).status, AnovaStatus::TooFewParticipants);

    const Condition c = condition(fkInward, 30);
    EXPECT_EQ(
        repeatedMeasuresAnova(summarizeParticipants({trial("A", c, csSmaller, 140), trial("B", c, csLarger, 150)}))
            .status,
        AnovaStatus::NoFactor);
}

// Conditions that vary two fields together do not cross them: the cells nobody ran are missing.
TEST(Anova, FieldsVariedTogetherAreNotACrossedDesign)
{
    Condition a = condition(fkInward, 30), b = condition(fkInward, 60);
    b.fields[static_cast<std::size_t>(IntegerField::FinLength)] = 40;
    std::vector<Trial> trials;
    for (const char* p : {"A", "B"})
        for (const Condition& c : {a, b})
            trials.push_back(trial(p, c, csSmaller, 140));
    const Anova anova = repeatedMeasuresAnova(summarizeParticipants(trials));
    EXPECT_EQ(anova.status, AnovaStatus::Incomplete);
    EXPECT_EQ(anova.factors.size(), 2u);
    EXPECT_EQ(anova.missing.size(), 4u);  // two cells for each participant
}

// Designs R cannot give everything for, each participant's errors per angle given straight. R 4.2,
// afex 1.2: aov_ez("id", "y", d, within = "angle"), anova(a, correction = "none", es = "ges") for
// F, p and ges; summary(a) for Mauchly and the epsilons, which with a singular error SSP matrix it
// refuses ("corresponding non-sphericity tests and corrections not available"): two participants
// at three angles, and two participants each given twice. Three participants at three angles is
// the least that gets them all.
TEST(Anova, DegenerateDesignsGiveWhatRGivesAndSayWhyTheRestIsMissing)
{
    const struct {
        const char* name;
        std::vector<std::vector<double>> errors;  // a participant's at 15, 30 and 45°
        double f, p, ges;
        std::optional<double> gg, ggP, hf, hfP, mauchlyW, mauchlyP;
    } rows[] = {
        {"two participants", {{10, 12, 15}, {9, 13, 14}}, 19, 0.05, 0.9440993789, {}, {}, {}, {}, {}, {}},
        {"three participants",
         {{10, 12, 15}, {9, 13, 14}, {11, 11, 17}},
         12.25,
         0.01969836873,
         0.8340425532,
         0.5089463221,
         0.07106756974,
         0.536437247,
         0.06594326779,
         0.03515625,
         0.1875},
        {"duplicated participants",
         {{10, 12, 15}, {9, 13, 14}, {10, 12, 15}, {9, 13, 14}},
         57,
         0.000125,
         0.9440993789,
         {}, {}, {}, {}, {}, {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<ParticipantCondition> cells;
        for (std::size_t who = 0; who < r.errors.size(); ++who)
            for (std::size_t level = 0; level < 3; ++level) {
                ParticipantCondition c;
                c.participant = "P" + std::to_string(who + 1);
                c.condition = condition(fkInward, 15 * int(level + 1));
                c.constantErrorPercent = r.errors[who][level];
                cells.push_back(c);
            }
        const Anova a = repeatedMeasuresAnova(cells);
        ASSERT_EQ(a.status, AnovaStatus::Done);
        ASSERT_EQ(a.effects.size(), 1u);
        const AnovaEffect& e = a.effects[0];
        EXPECT_NEAR(*e.f, r.f, 1e-9);
        EXPECT_NEAR(*e.p / r.p, 1, 1e-8);
        EXPECT_NEAR(*e.generalizedEtaSquared, r.ges, 1e-9);
        const auto same = [](const std::optional<double>& mine, const std::optional<double>& rs, const char* what) {
            ASSERT_EQ(mine.has_value(), rs.has_value()) << what;
            if (rs) {
                EXPECT_NEAR(*mine / *rs, 1, 1e-8) << what;
            }
        };
        same(e.epsilon, r.gg, "GG epsilon");
        same(e.correctedP, r.ggP, "GG p");
        same(e.hfEpsilon, r.hf, "HF epsilon");
        same(e.hfP, r.hfP, "HF p");
        same(e.mauchlyW, r.mauchlyW, "Mauchly W");
        same(e.mauchlyP, r.mauchlyP, "Mauchly p");
        EXPECT_EQ(e.notComputed.has_value(), !r.gg);
        if (e.notComputed) {
            EXPECT_EQ(e.notComputed->english,
                      "the error covariance is singular (too few participants for the levels, or participants with "
                      "the same answers): no sphericity test or epsilon correction can be computed");
        }
    }
}

// The four participants' mean errors and two more, with a between factor (three and three, then
// two and four). R 4.2, afex 1.2: aov_ez("id", "y", d, within = c("kind", "angle"), between =
// "setting"), anova(a, correction = "none", es = "ges") for df, F, p and ges, summary(a) for
// Mauchly's W and p and the GG and HF epsilons (type III sums of squares, contr.sum).
TEST(Anova, ABetweenFactorGivesAfexsMixedAnalysis)
{
    std::vector<ParticipantCondition> cells =
        summarizeParticipants(four_participants::trials());
    const struct {
        const char* name;
        double errors[6];  // inward 15, 30, 60, then outward
    } extra[] = {{"P5", {-8, -6.5, -2, 10, 7, 4}}, {"P6", {-6, -5.5, -1, 12, 8.5, 5}}};
    for (const auto& e : extra)
        for (int i = 0; i < 6; ++i) {
            ParticipantCondition c;
            c.participant = e.name;
            c.condition = condition(i < 3 ? fkInward : fkOutward, std::array{15, 30, 60}[std::size_t(i % 3)]);
            c.constantErrorPercent = e.errors[i];
            cells.push_back(c);
        }
    struct Effect {
        const char* name;
        int df1, df2;
        double f, p, ges;
        std::optional<double> gg, hf, mauchlyW, mauchlyP;
    };
    const struct {
        const char* design;
        BetweenFactor between;
        std::vector<Effect> effects;
    } rows[] = {
        {"balanced",
         {"setting", {{"P1", "desktop"}, {"P3", "desktop"}, {"P5", "desktop"}, {"P2", "browser"}, {"P4", "browser"},
                      {"P6", "browser"}}},
         {{"setting", 1, 4, 8.203803224473, 4.57339571935e-02, 0.58482892759261, {}, {}, {}, {}},
          {"figure-kind", 1, 4, 2808.070503597133, 7.59110284947e-07, 0.96516404894243, {}, {}, {}, {}},
          {"setting:figure-kind", 1, 4, 0.323741007194, 5.99794157998e-01, 0.00318403735937, {}, {}, {}, {}},
          {"fin-angle", 2, 8, 5.547914317926, 3.08039147758e-02, 0.12259286016791, 0.638651635412, 0.805546263584,
           0.434201144173, 0.286112245144},
          {"setting:fin-angle", 2, 8, 2.580608793687, 1.36513521986e-01, 0.06102535391506, 0.638651635412,
           0.805546263584, 0.434201144173, 0.286112245144},
          {"figure-kind:fin-angle", 2, 8, 103.202232435982, 1.93831629858e-06, 0.81694101259375, 0.959408371545,
           1.824463004456, 0.957690979505, 0.937212549405},
          {"setting:figure-kind:fin-angle", 2, 8, 2.212081418253, 1.71906147913e-01, 0.08730467231594,
           0.959408371545, 1.824463004456, 0.957690979505, 0.937212549405}}},
        {"unbalanced",
         {"setting", {{"P1", "desktop"}, {"P2", "desktop"}, {"P3", "browser"}, {"P4", "browser"}, {"P5", "browser"},
                      {"P6", "browser"}}},
         {{"setting", 1, 4, 0.246877348956, 6.45350767970e-01, 0.04921380085632, {}, {}, {}, {}},
          {"figure-kind", 1, 4, 2864.117868338567, 7.29725069959e-07, 0.91177097529022, {}, {}, {}, {}},
          {"setting:figure-kind", 1, 4, 1.024033437827, 3.68803099661e-01, 0.00368125445131, {}, {}, {}, {}},
          {"fin-angle", 2, 8, 3.968529445794, 6.34932032744e-02, 0.04918380691269, 0.928915712271, 1.70135002591,
           0.923476062693, 0.887438904660},
          {"setting:fin-angle", 2, 8, 1.402753673493, 3.00454903431e-01, 0.01795594838924, 0.928915712271,
           1.70135002591, 0.923476062693, 0.887438904660},
          {"figure-kind:fin-angle", 2, 8, 75.158296734772, 6.52009917946e-06, 0.64038969659894, 0.774144298637,
           1.17090514405, 0.708251159686, 0.596047597032},
          {"setting:figure-kind:fin-angle", 2, 8, 0.817516389791, 4.75277398166e-01, 0.01900202388420,
           0.774144298637, 1.17090514405, 0.708251159686, 0.596047597032}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.design);
        const Anova a = repeatedMeasuresAnova(cells, &r.between);
        ASSERT_EQ(a.status, AnovaStatus::Done);
        EXPECT_EQ(a.betweenLevels, (std::vector<std::string>{"browser", "desktop"}));
        ASSERT_EQ(a.effects.size(), r.effects.size());
        for (std::size_t i = 0; i < r.effects.size(); ++i) {
            const AnovaEffect& e = a.effects[i];
            const Effect& x = r.effects[i];
            SCOPED_TRACE(x.name);
            EXPECT_EQ(effectName(a, e), x.name);
            EXPECT_EQ(e.df1, x.df1);
            EXPECT_EQ(e.df2, x.df2);
            EXPECT_NEAR(*e.f / x.f, 1, 1e-9);
            EXPECT_NEAR(*e.p / x.p, 1, 1e-8);
            EXPECT_NEAR(*e.generalizedEtaSquared / x.ges, 1, 1e-9);
            ASSERT_EQ(e.epsilon.has_value(), x.gg.has_value());
            if (x.gg) {
                EXPECT_NEAR(*e.epsilon, *x.gg, 1e-9);
                EXPECT_NEAR(*e.hfEpsilon, *x.hf, 1e-9);
                EXPECT_NEAR(*e.mauchlyW, *x.mauchlyW, 1e-9);
                EXPECT_NEAR(*e.mauchlyP, *x.mauchlyP, 1e-9);
            }
        }
    }
    // A participant without a level is left out and named; a single level is no factor.
    BetweenFactor partial{"setting", {{"P1", "desktop"}, {"P2", "desktop"}, {"P3", "browser"}, {"P4", "browser"}}};
    const Anova without = repeatedMeasuresAnova(cells, &partial);
    EXPECT_EQ(without.missingLevel, (std::vector<std::string>{"P5", "P6"}));
    EXPECT_EQ(without.participants, 4);
    BetweenFactor one{"setting", {{"P1", "lab"}, {"P2", "lab"}, {"P3", "lab"}, {"P4", "lab"}, {"P5", "lab"},
                                  {"P6", "lab"}}};
    EXPECT_TRUE(repeatedMeasuresAnova(cells, &one).betweenName.empty());
}

}  // namespace
}  // namespace yabane
