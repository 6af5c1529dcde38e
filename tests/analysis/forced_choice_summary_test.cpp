// A participant's forced-choice cells: the PSE is the method's estimate, with the method named.

#include <gtest/gtest.h>

#include "analysis/analysis_tables.h"
#include "analysis/anova.h"
#include "analysis/figure_data.h"
#include "analysis/fit_sentence.h"
#include "analysis/group_summary.h"
#include "analysis/participant_summary.h"
#include "analysis/summary.h"
#include "results/decimal.h"
#include "support/four_participants.h"

namespace yabane {
namespace {

using four_participants::condition;

Trial choice(const char* participant, Method method, std::int32_t level, bool longer)
{
    Trial t = four_participants::trial(participant, condition(fkInward, 30), csSmaller, level);
    t.method = method;
    t.level = level;
    t.comparisonLonger = longer;
    return t;
}

// The counts of the lapse test of the fit: 145 ... 175 by 5, 20 answers each, of which
// 1, 0, 3, 10, 17, 20, 19 "comparison longer".
std::vector<Trial> constantTrials(const char* participant)
{
    const int longer[] = {1, 0, 3, 10, 17, 20, 19};
    std::vector<Trial> out;
    for (int i = 0; i < 7; ++i)
        for (int k = 0; k < 20; ++k)
            out.push_back(choice(participant, Method::Constant, 145 + 5 * i, k < longer[i]));
    return out;
}

std::vector<Trial> participantTrials(const char* participant)
{
    std::vector<Trial> trials = constantTrials(participant);
    // Two staircases, the one from above not yet at its last K reversals at first.
    Trial below = choice(participant, Method::Staircase, 160, true), above = below;
    below.staircase = "below";
    below.methodCells.set("staircase-estimate", fixedDecimal(163, 4));
    above.staircase = "above";
    above.methodCells.set("staircase-estimate", "");
    trials.push_back(above);
    above.methodCells.set("staircase-estimate", fixedDecimal(158, 4));
    trials.push_back(below);
    trials.push_back(above);
    Trial quest = choice(participant, Method::Quest, 157, false);
    quest.methodCells.set("quest-mean", fixedDecimal(157.25, 4));
    trials.push_back(quest);
    // Adjusted, on the same condition.
    trials.push_back(four_participants::trial(participant, condition(fkInward, 30), csSmaller, 140));
    return trials;
}

// A staircase's estimate comes from its trials' levels at their reversals, not from the estimate the
// file rounds to four decimals: reversals at 140, 150 and 152 make 442 / 3 = 147.3333..., the other
// track's 160, 161 and 160 make 160.3333...; the PSE is 923 / 6 = 153.8333... exactly (by hand),
// where the file's 147.3333 and 160.3333 would give 153.8333 and no more.
TEST(ForcedChoiceSummary, AStaircaseEstimateIsComputedFromItsLevelsNotFromTheFilesRounding)
{
    std::vector<Trial> trials;
    const auto add = [&](const char* track, std::int32_t level, bool reversal, std::optional<double> recorded) {
        Trial t = choice("P1", Method::Staircase, level, level > 150);
        t.staircase = track;
        t.methodCells.set("reversal", reversal ? "yes" : "no");
        t.methodCells.set("staircase-estimate", fixedDecimal(recorded, 4));
        t.rule = "steps=8;4 reversals=3 average-last=3 start-offset=30";
        trials.push_back(t);
    };
    add("below", 130, false, std::nullopt);
    add("below", 140, true, std::nullopt);
    add("below", 150, true, std::nullopt);
    add("below", 152, true, 147.3333);
    add("above", 170, false, std::nullopt);
    add("above", 160, true, std::nullopt);
    add("above", 161, true, std::nullopt);
    add("above", 160, true, 160.3333);
    const auto rows = summarizeParticipants(trials, 0);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].trackEstimates.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].trackEstimates[0], 481.0 / 3);  // "above" first, by its name
    EXPECT_DOUBLE_EQ(rows[0].trackEstimates[1], 442.0 / 3);
    EXPECT_DOUBLE_EQ(rows[0].pse.mean, 923.0 / 6);
    // Fewer reversals than K: no estimate for the track.
    trials.pop_back();
    EXPECT_EQ(summarizeParticipants(trials, 0)[0].trackEstimates.size(), 1u);
}

TEST(ForcedChoiceSummary, EachMethodsCellTakesItsEstimateAsThePse)
{
    const auto rows = summarizeParticipants(participantTrials("P1"), 0);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].method, Method::Adjustment);
    EXPECT_DOUBLE_EQ(rows[0].pse.mean, 140);
    // The fit's test (R's optim on the same likelihood) gives mu 160.000000108.
    EXPECT_EQ(rows[1].method, Method::Constant);
    EXPECT_EQ(rows[1].pse.n, 140);
    ASSERT_TRUE(rows[1].fit && !rows[1].fit->notFitted);
    EXPECT_NEAR(rows[1].pse.mean, 160.000000108, 1e-4);
    EXPECT_NEAR(*rows[1].constantErrorPercent, 10.0 / 150 * 100, 1e-4);
    EXPECT_FALSE(rows[1].pse.sd);
    // The staircases' estimates: the last of each track, (163 + 158) / 2.
    EXPECT_EQ(rows[2].method, Method::Staircase);
    EXPECT_EQ(rows[2].trackEstimates.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[2].pse.mean, 160.5);
    EXPECT_EQ(rows[3].method, Method::Quest);
    EXPECT_DOUBLE_EQ(rows[3].pse.mean, 157.25);
    // The pooled adjustment summary leaves the forced choices out.
    const auto pooled = summarize(participantTrials("P1"));
    ASSERT_EQ(pooled.size(), 1u);
    EXPECT_EQ(pooled[0].n, 1);
}

TEST(ForcedChoiceSummary, ACellTooPoorToFitSaysSoAndCountsInNoGroupTable)
{
    std::vector<Trial> trials{choice("P1", Method::Constant, 150, true), choice("P1", Method::Constant, 160, true)};
    const auto rows = summarizeParticipants(trials, 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].estimated);
    EXPECT_FALSE(rows[0].constantErrorPercent);
    EXPECT_TRUE(summarizeGroup(rows).empty());
    EXPECT_NE(participantsCsv(rows).find("fewer than three comparison lengths: not fitted"), std::string::npos)
        << participantsCsv(rows);
}

TEST(ForcedChoiceSummary, TheGroupAndTheAnovaKeepTheMethodsApart)
{
    std::vector<Trial> trials = participantTrials("P1");
    const auto second = participantTrials("P2");
    trials.insert(trials.end(), second.begin(), second.end());
    const auto rows = summarizeParticipants(trials, 0);
    const auto group = summarizeGroup(rows);
    ASSERT_EQ(group.size(), 4u);
    EXPECT_EQ(group[0].method, Method::Adjustment);
    EXPECT_EQ(group[1].method, Method::Constant);
    EXPECT_EQ(group[1].errorPercent.n, 2);
    const Anova anova = repeatedMeasuresAnova(rows);
    ASSERT_EQ(anova.factors.size(), 1u);
    EXPECT_EQ(factorName(anova.factors[0]), "method");
    EXPECT_EQ(anova.factors[0].levels.size(), 4u);
    // The wide table names a forced choice's column by its method.
    const std::string wide = wideCsv(rows);
    EXPECT_NE(wide.find("participant,inward,constant_inward,staircase_inward,quest_inward"), std::string::npos) << wide;
}

// A cell's figures: the answers by level with the row's own fit, and each track's levels in the
// order shown, the one from below first although the one from above was shown first.
TEST(ForcedChoiceSummary, ACellsFiguresTakeItsAnswersAndItsTracks)
{
    std::vector<Trial> trials = participantTrials("P1");
    trials.front().methodCells.set("reversal", "yes");  // passed over: not a track's
    trials[140].methodCells.set("reversal", "yes");     // the first from above
    const auto other = participantTrials("P2");
    trials.insert(trials.end(), other.begin(), other.end());
    const auto rows = summarizeParticipants(trials, 0);

    const PsychometricFigure constant = psychometricFigure(rows[1], trials);
    ASSERT_EQ(constant.counts.size(), 7u);
    EXPECT_EQ(constant.counts[3].level, 160);
    EXPECT_EQ(constant.counts[3].trials, 20);  // P2's are not P1's
    EXPECT_EQ(constant.counts[3].longer, 10);
    EXPECT_EQ(constant.fit.pse, rows[1].fit->pse);
    EXPECT_TRUE(trackFigure(rows[1], trials).tracks.empty());

    const TrackFigure staircase = trackFigure(rows[2], trials);
    ASSERT_EQ(staircase.tracks.size(), 2u);
    EXPECT_EQ(staircase.tracks[0].staircase, "below");
    EXPECT_EQ(staircase.tracks[0].levels, (std::vector<std::int32_t>{160}));
    EXPECT_EQ(staircase.tracks[0].estimate, 163);
    EXPECT_EQ(staircase.tracks[1].staircase, "above");
    EXPECT_EQ(staircase.tracks[1].reversals, (std::vector<bool>{true, false}));
    EXPECT_EQ(staircase.tracks[1].estimate, 158);

    const TrackFigure quest = trackFigure(rows[3], trials);
    ASSERT_EQ(quest.tracks.size(), 1u);
    EXPECT_EQ(quest.tracks[0].staircase, "");
    EXPECT_EQ(quest.tracks[0].estimate, 157.25);
}

// Renaming or anonymising participants changes no number: the bootstrap is seeded by the answers.
TEST(ForcedChoiceSummary, RenamedParticipantsGiveTheSameNumbers)
{
    const auto first = summarizeParticipants(participantTrials("P01"), 200);
    const auto renamed = summarizeParticipants(participantTrials("anonymous-7"), 200);
    ASSERT_EQ(first.size(), renamed.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(bool(first[i].fit), bool(renamed[i].fit));
        if (!first[i].fit || first[i].fit->notFitted)
            continue;
        ASSERT_TRUE(first[i].fit->pseInterval && renamed[i].fit->pseInterval);
        EXPECT_EQ(first[i].fit->pseInterval->low, renamed[i].fit->pseInterval->low);
        EXPECT_EQ(first[i].fit->jndInterval->high, renamed[i].fit->jndInterval->high);
        EXPECT_EQ(first[i].fit->devianceP, renamed[i].fit->devianceP);
        EXPECT_EQ(first[i].fit->bootstrapFailed, renamed[i].fit->bootstrapFailed);
    }
}

// A cell whose answers separate (0 of 5 "longer" up to 135 px, 1 of 4 at 140, 5 of 5 at 145 and
// 150) is no estimate: it counts in no group table, and the lengths that bound its PSE are in
// participants.csv and the methods text's sentence.
TEST(ForcedChoiceSummary, ACellWhoseAnswersSeparateIsBoundedNotEstimated)
{
    std::vector<Trial> trials;
    const struct {
        int level, trials, longer;
    } counts[] = {{125, 5, 0}, {130, 5, 0}, {135, 5, 0}, {140, 4, 1}, {145, 5, 5}, {150, 5, 5}};
    for (const auto& c : counts)
        for (int k = 0; k < c.trials; ++k)
            trials.push_back(choice("P01", Method::Constant, c.level, k < c.longer));
    const auto rows = summarizeParticipants(trials, 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_FALSE(rows[0].estimated);
    EXPECT_TRUE(summarizeGroup(rows).empty());
    const std::string csv = participantsCsv(rows);
    const auto header = csv.substr(0, csv.find('\n'));
    EXPECT_NE(header.find(",pse-between-low,pse-between-high,bootstrap-separated"), std::string::npos) << header;
    const auto row = csv.substr(csv.find('\n') + 1);
    EXPECT_NE(row.find(",140.0000,145.0000,"), std::string::npos) << row;
    EXPECT_EQ(row.find("-150"), std::string::npos) << row;  // no error of a PSE of 0
    const Words said = unfittedCellsWords(rows);
    EXPECT_EQ(said.english, " In 1 of the 1 forced-choice cells the answers separated completely at one length, so no "
                            "maximum-likelihood fit exists; no psychometric function was fitted there and the PSE is "
                            "reported only as lying between the lengths bounding the change (P01 (constant stimuli, "
                            "140–145 px)).");
    EXPECT_EQ(unfittedCellsWords(summarizeParticipants(constantTrials("P02"), 0)).english, "");
}

// A trial an exclusion left out stays in its track's place, marked, so the track does not jump
// (142 to 138 with the 140 between them gone); the estimate is the last kept trial's.
TEST(ForcedChoiceSummary, ATracksExcludedTrialsStayInPlaceMarked)
{
    std::vector<Trial> kept, excluded;
    const int levels[] = {142, 140, 138, 139};
    for (int i = 0; i < 4; ++i) {
        Trial t = choice("P1", Method::Staircase, levels[i], i % 2 == 0);
        t.number = i + 1;
        t.staircase = "below";
        t.methodCells.set("staircase-estimate", fixedDecimal(150 + i, 4));
        (i == 1 ? excluded : kept).push_back(t);
    }
    const auto rows = summarizeParticipants(kept, 0);
    ASSERT_EQ(rows.size(), 1u);
    const TrackFigure figure = trackFigure(rows[0], kept, excluded);
    ASSERT_EQ(figure.tracks.size(), 1u);
    EXPECT_EQ(figure.tracks[0].levels, (std::vector<std::int32_t>{142, 140, 138, 139}));
    EXPECT_EQ(figure.tracks[0].excluded, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(figure.tracks[0].estimate, 153);
}

}  // namespace
}  // namespace yabane
