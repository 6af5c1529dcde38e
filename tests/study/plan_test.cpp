/*
 * Reads small CSV plans from strings and checks what becomes of them: conditions, a seeded trial
 * order, and the places still open once recorded trials are matched against that order. Text goes
 * through readPlan to a list of conditions, and a trial's condition number is an index into that
 * list. trialOrder turns the list and a seed into trials, and trialsLeft returns indexes into that
 * order. Several expectations are fixed strings for fixed seeds, so a change in how random numbers
 * are drawn shows up here. Refused plans are checked by their full message, including the line
 * they name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "stimulus/integer_conversion.h"
#include "stimulus/vocabulary.h"
#include "study/methods/choice_method.h"
#include "study/plan.h"
#include "study/plan_progress.h"
#include "support/error_message.h"

namespace yabane {
namespace {

std::vector<PlannedCondition> plan(const std::string& text)
{
    std::istringstream in(text);
    return readPlan(in, "plan.csv");
}

// Writes a trial order as one line that can be compared: the condition's index, then L for the
// larger start and S for the other, so condition 2 from the smaller start is 2S. Practice, sides
// and offsets are left out; placed() below shows those.
std::string order(const std::vector<PlannedTrial>& trials)
{
    std::string out;
    for (const auto& t : trials) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(t.condition);
        out += t.comparisonStart == csLarger ? 'L' : 'S';
    }
    return out;
}

// The first two rows leave repetitions empty and get 2 each, the third asks for 3, so this plan
// has 2 + 2 + 3 = 7 trials. The pinned orders and the place numbers 0 to 6 in the progress tests
// depend on that.
const char* kPlan = "fin-angle,figure-kind,repetitions\n15,inward,\n30,inward,\n45,outward,3\n";

TEST(PlanRandom, IsSplitMix64)
{
    PlanRandom r(0);
    EXPECT_EQ(r.next(), 0xE220A8397B1DCDAFull);  // the generator's published first output for seed 0
}

// Pinned: a change of generator, split or shuffle changes these and breaks resumed sessions.
TEST(PlanOrder, TheSameSeedGivesTheSameOrderEverywhere)
{
    // Both strings hold conditions 0 and 1 once from each start and condition 2 three times. Its
    // odd trial goes to the larger start for seed 1 (2S 2L 2L) and to the smaller for the other
    // seed (2L 2S 2S).
    const auto p = plan(kPlan);
    const struct {
        std::uint64_t seed;
        const char* order;
    } rows[] = {
        {1, "2S 1L 1S 0L 2L 2L 0S"},
        {20261216, "1L 2L 0S 2S 2S 1S 0L"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(order(trialOrder(p, row.seed)), row.order) << row.seed;
}

TEST(PlanOrder, TrialsAreSplitBetweenTheStartsAndAGivenStartIsKept)
{
    // The three rows cover an even count without a start (4 gives 2 and 2), a given start (3 gives
    // 0 and 3) and an odd count without a start (5 gives 2 and 3, or 3 and 2).
    const auto p = plan("fin-angle,comparison-start,repetitions\n15,,4\n30,larger,3\n45,,5\n");
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        // The start is used directly as the second index, so csSmaller and csLarger must be 0 and
        // 1 for this table to hold them.
        int count[3][2] = {};
        for (const auto& t : trialOrder(p, seed))
            ++count[t.condition][t.comparisonStart];
        EXPECT_EQ(count[0][csSmaller], 2);
        EXPECT_EQ(count[0][csLarger], 2);
        EXPECT_EQ(count[1][csSmaller], 0);
        EXPECT_EQ(count[1][csLarger], 3);
        EXPECT_EQ(count[2][csSmaller] + count[2][csLarger], 5);
        // The sum of 5 and the difference of 1 together leave just the splits 2 and 3 or 3 and 2;
        // which side gets the extra trial is left to the seed.
        EXPECT_EQ(std::abs(count[2][csSmaller] - count[2][csLarger]), 1);
    }
}

TEST(PlanOrder, TheOddTrialsSideComesFromTheSeed)
{
    // One repetition cannot be split between the starts, so its side has to be drawn. A rule that
    // gave the odd trial to a fixed side would pass the split test above and leave one value in
    // the set here.
    const auto p = plan("fin-angle,repetitions\n15,1\n");
    std::set<int> sides;
    for (std::uint64_t seed = 0; seed < 20; ++seed)
        sides.insert(trialOrder(p, seed)[0].comparisonStart);
    EXPECT_EQ(sides.size(), 2u);
}

TEST(Plan, EmptyCellsKeepTheDefaults)
{
    const auto p = plan(kPlan);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].line, 2);
    EXPECT_EQ(p[0].fields[static_cast<std::size_t>(IntegerField::FinAngle)], "15");
    // An empty or absent cell stays unset in the planned condition instead of being filled with
    // the default text. The default comes in later, through plannedCondition.
    EXPECT_FALSE(p[0].fields[static_cast<std::size_t>(IntegerField::FinLength)]);
    EXPECT_EQ(p[0].repetitions, 2);
    EXPECT_EQ(p[2].figureKind, fkOutward);
    EXPECT_EQ(p[2].repetitions, 3);
    // Unset is different from either start: it is what makes trialOrder divide the repetitions
    // between the two.
    EXPECT_FALSE(p[2].comparisonStart);
}

TEST(Plan, ARowThatDoesNotParseIsReportedWithItsLine)
{
    const struct {
        const char* text;
        const char* japanese;
        const char* english;
    } rows[] = {
        {"fin-angle\n30\nx\n", "計画ファイル plan.csv 3 行目: 'x' は整数ではありません",
         "plan.csv line 3: 'x' is not an integer"},
        {"figure-kind\nsquare\n", "計画ファイル plan.csv 2 行目: figure-kind の値 'square' が正しくありません",
         "plan.csv line 2: bad figure-kind 'square'"},
        {"fin-angle,repetitions\n30,0\n",
         "計画ファイル plan.csv 2 行目: repetitions は 1 以上 10000 以下の整数です（'0'）",
         "plan.csv line 2: repetitions is a whole number from 1 to 10000, not '0'"},
        {"fin-angle,colour\n30,red\n", "計画ファイル plan.csv 1 行目: 知らない列 'colour' があります",
         "plan.csv line 1: unknown column 'colour'"},
        {"fin-angle,fin-angle\n30,40\n", "計画ファイル plan.csv 1 行目: 列 'fin-angle' が 2 回あります",
         "plan.csv line 1: column 'fin-angle' is named twice"},
        {"fin-angle\n30,40\n", "計画ファイル plan.csv 2 行目: 見出しは 1 列ですが、この行は 2 列です",
         "plan.csv line 2: 2 cells where the header has 1"},
        {"fin-angle\n\"30\n", "計画ファイル plan.csv 2 行目: 引用符で始まるセルが閉じられていません",
         "plan.csv line 2: a quoted cell is never closed"},
        {"fin-angle\n", "計画ファイル plan.csv に条件がありません", "plan.csv: the plan has no conditions"},
    };
    for (const auto& row : rows) {
        EXPECT_ERROR_MESSAGE(plan(row.text), PlanError, .japanese = row.japanese, .english = row.english);
    }
}

// Seed 1 orders kPlan as 2S 1L 1S 0L 2L 2L 0S.
Trial recordedTrial(const std::vector<PlannedCondition>& p, std::size_t condition, int start,
                    const std::string& participant = "P01", std::uint64_t seed = 1)
{
    // The content hash is not set here. Tests that compare a plan's content put it on their copies
    // afterwards.
    Trial t;
    t.participant = participant;
    t.plan = "plan.csv";
    t.seed = seed;
    // The condition is taken through plannedCondition so that empty cells carry their defaults. A
    // recorded trial holds a complete condition, and matching it against the plan compares the
    // filled-in values.
    t.condition = plannedCondition(p[condition]);
    t.comparisonStart = start;
    return t;
}

TEST(PlanProgress, ResumesAtTheFirstTrialNotInTheFile)
{
    const auto p = plan(kPlan);
    const auto o = trialOrder(p, 1);
    // Matches the given trials against P01's run of plan.csv with seed 1. The numbers it returns
    // are places in o, not condition indexes: place 3 is the trial 0L.
    const auto left = [&](const std::vector<Trial>& valid) {
        return trialsLeft(p, o, valid, {}, {"P01", "plan.csv", "", 1});
    };
    EXPECT_EQ(left({}), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
    // The first three, as a session that stopped after them left them.
    EXPECT_EQ(left({recordedTrial(p, 2, csSmaller), recordedTrial(p, 1, csLarger), recordedTrial(p, 1, csSmaller)}),
              (std::vector<std::size_t>{3, 4, 5, 6}));
    // One of the two trials of condition 2 from the larger start: the first of them is the one done.
    EXPECT_EQ(left({recordedTrial(p, 2, csSmaller), recordedTrial(p, 2, csLarger)}),
              (std::vector<std::size_t>{1, 2, 3, 5, 6}));
    // Another participant's, another seed's and another plan's trials do not count.
    Trial otherPlan = recordedTrial(p, 2, csSmaller);
    // The condition and start still match place 0; the plan's name is all that sets this trial
    // apart from one that counts.
    otherPlan.plan = "other.csv";
    // Each of the three is a 2S trial and would take place 0 if participant, seed and plan name
    // were ignored. A full count of 7 shows that none of them did.
    EXPECT_EQ(left({recordedTrial(p, 2, csSmaller, "P02"), recordedTrial(p, 2, csSmaller, "P01", 2), otherPlan}).size(),
              7u);
    // A trial recorded with fields other than the plan's is not the plan's trial.
    Trial changed = recordedTrial(p, 2, csSmaller);
    // The plan leaves this field empty, so the recorded value is the default, and one more makes
    // the condition differ although angle, figure kind and start agree. Defaults therefore count
    // in the match just as given values do.
    changed.condition.fields[static_cast<std::size_t>(IntegerField::FinLength)] += 1;
    // Place 0 is the 2S trial that the unchanged record would have filled; finding it first in the
    // list means it is still open.
    EXPECT_EQ(left({changed}).front(), 0u);
}

TEST(PlanProgress, OnlyTrialsOfThePlansContentCountAndPracticeOnlyForPractice)
{
    // Two rows with the same angle, one marked as practice, give one trial each: the practice
    // trial at place 0 and the main one at place 1.
    const auto p = plan("fin-angle,repetitions,practice\n15,1,yes\n15,1,\n");
    const auto o = trialOrder(p, 1);
    ASSERT_TRUE(o[0].practice);
    const PlanRun run{"P01", "plan.csv", "00112233aabbccdd", 1};
    // The start comes from o[1], the main trial, because a record has to agree with a place in its
    // start as well as its condition. The copies are made before any hash is set, so earlier stays
    // without one while same and changed get theirs below.
    Trial same = recordedTrial(p, 0, o[1].comparisonStart, "P01", 1), earlier = same, changed = same;
    same.planSha256 = "00112233aabbccdd";
    changed.planSha256 = "ffffffffffffffff";
    // The practice row's condition is the other row's: only the status tells them apart.
    EXPECT_EQ(trialsLeft(p, o, {same}, {}, run), (std::vector<std::size_t>{0}));
    EXPECT_EQ(trialsLeft(p, o, {earlier}, {}, run), (std::vector<std::size_t>{0}));  // names no content
    // A record made under different plan content fills no place, even with the same name, seed and
    // condition, so both places stay open.
    EXPECT_EQ(trialsLeft(p, o, {changed}, {}, run), (std::vector<std::size_t>{0, 1}));
    // This record takes the start of o[0] and is passed in the practice list, so it fills place 0
    // and leaves the main trial at place 1.
    Trial practice = recordedTrial(p, 0, o[0].comparisonStart, "P01", 1);
    EXPECT_EQ(trialsLeft(p, o, {}, {practice}, run), (std::vector<std::size_t>{1}));
    // changedContent returns the hash found on a trial of this participant and plan name when it
    // differs from the run's. A record that names no hash is not taken as a change, and neither is
    // another participant's record.
    EXPECT_EQ(changedContent({changed}, {}, "P01", "plan.csv", run.sha256), "ffffffffffffffff");
    EXPECT_EQ(changedContent({same, earlier}, {}, "P01", "plan.csv", run.sha256), "");
    EXPECT_EQ(changedContent({changed}, {}, "P02", "plan.csv", run.sha256), "");
}

TEST(PlanProgress, TheSeedOfAResumedRunComesFromTheFile)
{
    const auto p = plan(kPlan);
    EXPECT_FALSE(recordedSeed({}, {}, "P01", "plan.csv"));
    EXPECT_FALSE(recordedSeed({recordedTrial(p, 0, csSmaller, "P02", 9)}, {}, "P01", "plan.csv"));
    // P02's trial comes later in the list with seed 4, yet the answer for P01 is 9: the
    // participant is matched before the position in the file matters.
    EXPECT_EQ(recordedSeed({recordedTrial(p, 0, csSmaller, "P01", 9), recordedTrial(p, 0, csSmaller, "P02", 4)}, {}, "P01",
                           "plan.csv"),
              9u);
    // A practice trial is the file's too: after the trials that count.
    EXPECT_EQ(recordedSeed({recordedTrial(p, 0, csSmaller, "P01", 9)}, {recordedTrial(p, 0, csSmaller, "P01", 5)}, "P01",
                           "plan.csv"),
              5u);
}

TEST(PlanProgress, EmptyCellsTakeTheWindowsDefaults)
{
    const Condition c = plannedCondition(plan(kPlan)[0]);
    EXPECT_EQ(c.field(IntegerField::FinAngle), 15);
    // The expected value is parsed from the default text itself, so this holds when the default
    // changes and fails only if the empty cell is filled from somewhere else.
    EXPECT_EQ(c.field(IntegerField::RegionLength), parseInteger(defaultText(IntegerField::RegionLength)));
}

// "<condition><start><side> <length offset>/<height offset> <x>,<y>" per trial, P for practice.
std::string placed(const std::vector<PlannedTrial>& trials)
{
    // As an example, "P2L> 25/28 -2,1" is a practice trial of condition 2 from the larger start,
    // with the comparison on the right, length offset 25, height offset 28, and a shift of -2
    // across and 1 down the y value.
    std::string out;
    for (const auto& t : trials)
        out += (out.empty() ? "" : " | ") + std::string(t.practice ? "P" : "") + std::to_string(t.condition) +
               (t.comparisonStart == csLarger ? "L" : "S") + (t.comparisonLeft ? "<" : ">") + " " +
               std::to_string(t.lengthOffset) + "/" + std::to_string(t.heightOffset) + " " + std::to_string(t.offsetX) +
               "," + std::to_string(t.offsetY);
    return out;
}

// Pinned: the generator's draws after the shuffle; a change breaks resumed sessions' starts.
TEST(PlanOrder, StartsSidesAndPlacesComeFromTheSeed)
{
    // The rows differ in what they draw. Row 0 varies starts by 10 around 30, balances sides and
    // shifts by up to 20; row 1 has a fixed side and no jitter, so it reads 30/30 0,0 throughout;
    // row 2 is practice with its own smaller ranges, 5 and 3.
    const auto p = plan("fin-angle,repetitions,start-jitter,comparison-side,position-jitter,practice\n"
                        "15,2,10,balanced,20,\n30,2,,left,,\n45,1,5,,3,yes\n");
    const struct {
        std::uint64_t seed;
        const char* placed;
    } rows[] = {
        {1, "P2L> 25/28 -2,1 | 1S< 30/30 0,0 | 0S< 35/36 3,-16 | 1L< 30/30 0,0 | 0L> 30/31 3,7"},
        {20261216, "P2L> 26/29 -1,3 | 1S< 30/30 0,0 | 1L< 30/30 0,0 | 0L< 34/25 2,-14 | 0S> 38/27 -6,-15"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(placed(trialOrder(p, row.seed)), row.placed) << row.seed;
}

TEST(PlanOrder, WithoutTheProtocolsColumnsEveryTrialStartsAsThePresetDoes)
{
    // A plan written without these columns has to give the plain start: both offsets 30, the
    // comparison on the right and no shift, whatever the seed draws for the order.
    for (const auto& t : trialOrder(plan(kPlan), 5)) {
        EXPECT_FALSE(t.practice);
        EXPECT_FALSE(t.comparisonLeft);
        EXPECT_EQ(t.lengthOffset, 30);
        EXPECT_EQ(t.heightOffset, 30);
        EXPECT_EQ(t.offsetX, 0);
        EXPECT_EQ(t.offsetY, 0);
    }
}

TEST(PlanOrder, JitteredStartsAndPlacesStayInTheirRangesAndSidesAreBalanced)
{
    // An even and an odd count are used on purpose. 40 repetitions split into 20 and 20 per start,
    // while 41 split into 20 and 21, so one group cannot be divided equally between the sides.
    const auto p = plan("fin-angle,repetitions,start-jitter,comparison-side,position-jitter\n"
                        "15,40,10,balanced,20\n30,41,10,balanced,20\n");
    std::map<std::int32_t, int> lengths;
    std::set<std::int32_t> xs, ys;
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        // Reset for each seed, because sides must balance within one order; a sum over the 50
        // seeds could hide a lopsided one.
        int left[2][2] = {}, all[2][2] = {};
        for (const auto& t : trialOrder(p, seed)) {
            ++lengths[t.lengthOffset];
            EXPECT_GE(t.heightOffset, 20);
            EXPECT_LE(t.heightOffset, 40);
            xs.insert(t.offsetX);
            ys.insert(t.offsetY);
            left[t.condition][t.comparisonStart] += t.comparisonLeft;
            ++all[t.condition][t.comparisonStart];
        }
        // Twice the left count minus the total is left minus right. A group of 20 must come out at
        // 0, since its difference is even, and a group of 21 at 1 either way, such as 2 x 10 - 21
        // = -1.
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 2; ++s)
                EXPECT_LE(std::abs(2 * left[c][s] - all[c][s]), 1) << seed;
    }
    // 81 trials x 50 seeds over 21 offsets: every one drawn, none outside.
    EXPECT_EQ(lengths.size(), 21u);
    // The offset of 30 with a jitter of 10 gives 20 to 40, both ends included, which makes the 21
    // values counted above.
    EXPECT_EQ(lengths.begin()->first, 20);
    EXPECT_EQ(lengths.rbegin()->first, 40);
    // An even spread gives about 4050 / 21 = 192 draws per offset. The bound is half of that, 96
    // in whole numbers, loose enough for chance but not for an offset that is hardly drawn. The
    // seeds are fixed, so the counts are the same on each run.
    for (const auto& [offset, n] : lengths)
        EXPECT_GT(n, 4050 / 21 / 2) << offset;
    // A jitter of 20 gives the whole numbers from -20 to 20, which are 41 values with 0 among
    // them.
    EXPECT_EQ(xs.size(), 41u);
    EXPECT_EQ(*xs.begin(), -20);
    EXPECT_EQ(*ys.rbegin(), 20);
}

TEST(PlanOrder, PracticeTrialsComeFirstInAnOrderOfTheirOwn)
{
    // The practice row stands between the two main rows, so a practice-first order cannot come
    // from the order of the rows, and its condition index is 1.
    const auto p = plan("fin-angle,repetitions,practice\n15,3,\n30,2,yes\n45,3,no\n");
    const auto order = trialOrder(p, 9);
    ASSERT_EQ(order.size(), 8u);
    EXPECT_TRUE(order[0].practice && order[1].practice);
    EXPECT_EQ(order[0].condition, 1u);
    EXPECT_EQ(order[1].condition, 1u);
    for (std::size_t i = 2; i < order.size(); ++i)
        EXPECT_FALSE(order[i].practice);
    // The main trials are those of the same plan without its practice row.
    const auto without = trialOrder(plan("fin-angle,repetitions,practice\n15,3,\n45,3,no\n"), 9);
    // Without the practice row the 45 row moves from index 2 to 1, so index 1 there is compared
    // with 2 here; the shift by 2 skips the two practice trials. If shuffling practice used up
    // draws of the main shuffle, these conditions would come out in a different order.
    for (std::size_t i = 0; i < without.size(); ++i)
        EXPECT_EQ(order[i + 2].condition, without[i].condition == 0 ? 0u : 2u) << i;
}

TEST(Plan, AnEchoedCellIsCut)
{
    // The cell is 900001 characters long and fails on its last one, so it is read whole before it
    // is refused. The message keeps its first 80 characters and an ellipsis. Called without a
    // name, readPlan uses "plan" in the message.
    std::istringstream in("fin-angle\n" + std::string(900000, '7') + "x\n");
    EXPECT_ERROR_MESSAGE(readPlan(in), PlanError,
                         .japanese = "計画ファイル plan 2 行目: '" + std::string(80, '7') + "…' は整数ではありません",
                         .english = "plan line 2: '" + std::string(80, '7') + "…' is not an integer");
}

TEST(Plan, EveryProtocolColumnIsCheckedWithItsLine)
{
    const struct {
        const char* text;
        const char* message;
    } rows[] = {
        {"fin-angle,start-jitter\n30,2\n30,-1\n",
         "計画ファイル p.csv 3 行目: start-jitter は 0 以上 400 以下の整数です"},
        {"start-offset\nfar\n", "計画ファイル p.csv 2 行目: start-offset は 0 以上 400 以下の整数です"},
        {"start-offset\n401\n", "計画ファイル p.csv 2 行目: start-offset は 0 以上 400 以下の整数です"},
        {"position-jitter\n1.5\n", "計画ファイル p.csv 2 行目: position-jitter は 0 以上 2000 以下の整数です"},
        {"position-jitter\n2001\n", "計画ファイル p.csv 2 行目: position-jitter は 0 以上 2000 以下の整数です"},
        {"adjust-height\nmaybe\n", "計画ファイル p.csv 2 行目: adjust-height は yes か no です"},
        {"practice\nYes\n", "計画ファイル p.csv 2 行目: practice は yes か no です"},
        {"comparison-side\nrandom\n",
         "計画ファイル p.csv 2 行目: comparison-side は right、left、balanced のどれかです"},
    };
    for (const auto& row : rows) {
        std::istringstream in(row.text);
        EXPECT_ERROR_MESSAGE(readPlan(in, "p.csv"), PlanError, row.message);
    }
    // The second row is nothing but commas. It still counts as a condition, with each column at
    // its default.
    const auto p = plan("start-offset,start-jitter,adjust-height,comparison-side,position-jitter,practice\n"
                        "40,5,no,left,12,yes\n,,,,,\n");
    EXPECT_EQ(p[0].startOffset, 40);
    EXPECT_EQ(p[0].startJitter, 5);
    EXPECT_FALSE(p[0].adjustHeight);
    EXPECT_EQ(p[0].side, ComparisonSide::Left);
    EXPECT_EQ(p[0].positionJitter, 12);
    EXPECT_TRUE(p[0].practice);
    EXPECT_TRUE(p[1].presetStart());
    EXPECT_EQ(p[1].side, ComparisonSide::Right);
}

// Exclusions declared in advance: checked, the same in every row that gives them, and held by
// every row for every trial to record.
TEST(Plan, ExclusionsDeclaredInAdvanceHoldForTheWholeStudy)
{
    // The last case has two rows that are valid by themselves; the fault lies in the pair, and it
    // is reported at the later row with the earlier one named.
    const struct {
        const char* text;
        const char* message;
    } rows[] = {
        {"rt-min\n-5\n", "計画ファイル p.csv 2 行目: rt-min は 0 以上 100000 以下の整数です"},
        {"rt-max\n100001\n", "計画ファイル p.csv 2 行目: rt-max は 0 以上 100000 以下の整数です"},
        {"outlier-mad\n0\n", "計画ファイル p.csv 2 行目: outlier-mad は 0.1 から 100 までの数です"},
        {"exclude-poor-fits\ny\n", "計画ファイル p.csv 2 行目: exclude-poor-fits は yes か no です"},
        {"rt-min,rt-max\n3000,150\n", "計画ファイル p.csv 2 行目: rt-min は rt-max より小さくします"},
        {"fin-angle,rt-min\n15,150\n30,200\n",
         "計画ファイル p.csv 3 行目: 除外の規則が 2 行目と違います（計画のどの行でも同じにします）"},
    };
    for (const auto& row : rows) {
        std::istringstream in(row.text);
        EXPECT_ERROR_MESSAGE(readPlan(in, "p.csv"), PlanError, row.message);
    }
    // The first row leaves the rules empty and the second gives them, yet both must hold the same
    // text. A row's rules are therefore not settled until the rows after it have been read.
    const auto p = plan("fin-angle,rt-min,rt-max,outlier-mad,exclude-poor-fits,exclude-focus-lost\n15,,,,,\n"
                        "30,150,3000,2.5,yes,yes\n");
    for (const auto& c : p)
        EXPECT_EQ(c.exclusions,
                  "rt-min=150 rt-max=3000 outlier-mad=2.5 exclude-poor-fits=yes exclude-focus-lost=yes");
    EXPECT_EQ(plan("fin-angle\n30\n")[0].exclusions, "");
}

// What a plan asks of a browser's device: checked by bound, the same in every row that gives it.
TEST(Plan, TheDevicesRequirementsHoldForTheWholeStudy)
{
    // Refresh bounds may be equal by their message, unlike rt-min, which must be below rt-max. An
    // explicit no against an earlier yes is a conflict, whereas an empty cell is not.
    const struct {
        const char* text;
        const char* message;
    } rows[] = {
        {"refresh-min\n0.5\n", "計画ファイル p.csv 2 行目: refresh-min は 1 から 1000 までの数（Hz）です"},
        {"refresh-max\n1001\n", "計画ファイル p.csv 2 行目: refresh-max は 1 から 1000 までの数（Hz）です"},
        {"refresh-min,refresh-max\n70,60\n", "計画ファイル p.csv 2 行目: refresh-min は refresh-max 以下にします"},
        {"touch-only\nmaybe\n", "計画ファイル p.csv 2 行目: touch-only は yes か no です"},
        {"fin-angle,touch-only\n15,yes\n30,no\n",
         "計画ファイル p.csv 3 行目: 機器の条件が 2 行目と違います（計画のどの行でも同じにします）"},
    };
    for (const auto& row : rows) {
        std::istringstream in(row.text);
        EXPECT_ERROR_MESSAGE(readPlan(in, "p.csv"), PlanError, row.message);
    }
    // The first row leaves the requirements empty and the other two agree, which is accepted;
    // deviceRequirementsOf then gives one set for the whole plan.
    const auto p = plan("fin-angle,refresh-min,refresh-max,touch-only\n15,,,\n30,59,61.5,yes\n45,59,61.5,yes\n");
    EXPECT_EQ(deviceRequirementsOf(p), (DeviceRequirements{.refreshMinHz = 59, .refreshMaxHz = 61.5, .touchOnlyAllowed = true}));
    EXPECT_EQ(deviceRequirementsOf(plan("fin-angle\n30\n")), DeviceRequirements{});
}
}  // namespace
}  // namespace yabane

namespace yabane {
namespace {

// Does what plan() does under the name fc.csv, with which the messages expected in the PlanMethods
// tests begin.
std::vector<PlannedCondition> planOf(const std::string& text)
{
    std::istringstream in(text);
    return readPlan(in, "fc.csv");
}

TEST(PlanMethods, ForcedChoiceColumnsAreReadWithTheirDefaults)
{
    const auto p = planOf("method,levels,repetitions,steps,reversals,average-last,prior-sd,lapse,trials,duration\n"
                          ",,3,,,,,,,\n"
                          "constant,140:160:5,,,,,,,,300\n"
                          "constant,150;152;154,4,,,,,,,\n"
                          "staircase,,,6;3;1,10,6,,,,\n"
                          "quest,,,,,,15,0.03,50,\n");
    ASSERT_EQ(p.size(), 5u);
    // An empty method cell means adjustment, so plans without the column keep their meaning.
    EXPECT_EQ(p[0].method, Method::Adjustment);
    EXPECT_EQ(p[0].repetitions, 3);
    EXPECT_EQ(p[1].method, Method::Constant);
    // Each row's values as its unit reads them, in the rule its trials record.
    const auto rule = [&](std::size_t i) { return choiceMethod(p[i].method)->rule(p[i]); };
    // A range includes its end: from 140 in steps of 5 the last level is 160, five levels in all.
    // An empty repetitions cell gives 10 here, not the 2 that an adjustment row gets.
    EXPECT_EQ(rule(1), "levels=140;145;150;155;160 repetitions=10");  // constant stimuli's default
    EXPECT_EQ(p[1].forcedChoice.durationMs, 300);
    EXPECT_EQ(rule(2), "levels=150;152;154 repetitions=4");
    // Most trials by hand: 3 x 10 reversals + 2 x ceil(30 / 6) + 10 = 50; by default 3 x 12 +
    // 2 x ceil(30 / 8) + 10 = 54, and twice that for the weighted staircase.
    EXPECT_EQ(rule(3), "steps=6;3;1 reversals=10 average-last=6 start-offset=30 most-trials=50");
    EXPECT_EQ(p[4].method, Method::Quest);
    // The row gives 15, 0.03 and 50; slope-sd has no column in this plan and comes from the
    // method's default. The rule text still states it, so a recorded trial shows the value that
    // was used.
    EXPECT_EQ(rule(4), "prior-sd=15 slope-sd=5 lapse=0.03 trials=50");
    // A row that gives none of its method's columns takes the defaults the units declare.
    const auto defaults = planOf("method,levels\nstaircase,\nquest,\nweighted,\n");
    // The rule is asked of the method directly here, since these rows differ just in which
    // defaults they take.
    EXPECT_EQ(choiceMethod(Method::Staircase)->rule(defaults[0]),
              "steps=8;4;2;1 reversals=12 average-last=8 start-offset=30 most-trials=54");
    EXPECT_EQ(choiceMethod(Method::Quest)->rule(defaults[1]), "prior-sd=20 slope-sd=5 lapse=0.02 trials=40");
    EXPECT_EQ(choiceMethod(Method::Weighted)->rule(defaults[2]),
              "target=0.75 steps=8;4;2;1 reversals=12 average-last=8 start-offset=30 most-trials=108");
}

TEST(PlanMethods, BadForcedChoiceRowsAreRefusedWithLineAndColumn)
{
    // Three kinds of refusal are covered: a value that does not parse or is out of bounds, a pair
    // of values that conflict, such as averaging the last 6 of 4 reversals, and a column filled in
    // for a method that has no use for it. Several values sit right at an edge: 0.5 is refused for
    // lapse and for target, and 60001 and 10001 are one too many.
    const struct {
        const char* text;
        const char* english;
    } rows[] = {
        {"method\nfc\n", "fc.csv line 2: method is adjustment, constant, staircase, quest or weighted, not 'fc'"},
        {"method,levels\nconstant,150;x\n",
         "fc.csv line 2: levels is like 150;155;160 or 140:180:5 (a step of at least 1), not '150;x'"},
        {"method,levels\nconstant,140:180:0\n",
         "fc.csv line 2: levels is like 150;155;160 or 140:180:5 (a step of at least 1), not '140:180:0'"},
        {"method,levels\nconstant,180:140:5\n",
         "fc.csv line 2: levels is like 150;155;160 or 140:180:5 (a step of at least 1), not '180:140:5'"},
        {"method,steps\nstaircase,8;x;1\n",
         "fc.csv line 2: steps is whole numbers of at least 1 separated by ; (8;4;2;1), not '8;x;1'"},
        {"method,steps\nstaircase,8;0;1\n", "fc.csv line 2: steps holds lengths from 1 to 400 px, not 0"},
        {"method,reversals\nstaircase,0\n", "fc.csv line 2: reversals is a whole number from 1 to 1000, not '0'"},
        {"method,reversals,average-last\nstaircase,4,6\n", "fc.csv line 2: average-last cannot exceed reversals"},
        {"method,duration\nconstant,-1\n", "fc.csv line 2: duration is whole milliseconds from 0 to 60000, not '-1'"},
        {"method\nconstant\n", "fc.csv line 2: method constant needs levels"},
        {"fin-angle,levels\n30,150;160\n", "fc.csv line 2: levels is not used by method adjustment (leave it empty)"},
        {"method,lapse\nquest,0.5\n", "fc.csv line 2: lapse is a proportion from 0 to below 0.5, not '0.5'"},
        {"method,prior-sd\nquest,0\n", "fc.csv line 2: prior-sd is a number of pixels from 0.1 to 1000, not '0'"},
        // Below the grid's step the prior's density is not a number: refused, however small.
        {"method,prior-sd\nquest,1e-200\n",
         "fc.csv line 2: prior-sd is a number of pixels from 0.1 to 1000, not '1e-200'"},
        {"method,slope-sd\nquest,0.09\n", "fc.csv line 2: slope-sd is a number of pixels from 0.1 to 1000, not '0.09'"},
        // Values a study cannot use: each refused with its bound, before a grid or a level is made
        // of it.
        {"method,prior-sd\nquest,1e300\n",
         "fc.csv line 2: prior-sd is a number of pixels from 0.1 to 1000, not '1e300'"},
        {"method,slope-sd\nquest,1000.5\n",
         "fc.csv line 2: slope-sd is a number of pixels from 0.1 to 1000, not '1000.5'"},
        {"method,trials\nquest,10001\n", "fc.csv line 2: trials is a whole number from 1 to 10000, not '10001'"},
        {"method,target\nweighted,0.5\n", "fc.csv line 2: target is a proportion above 0.5 and at most 0.95, not '0.5'"},
        {"method,target\nweighted,1\n", "fc.csv line 2: target is a proportion above 0.5 and at most 0.95, not '1'"},
        {"method,target\nstaircase,0.75\n", "fc.csv line 2: target is not used by method staircase (leave it empty)"},
        {"method,levels\nconstant,-100;0;100000000\n",
         "fc.csv line 2: levels holds lengths from 0 to 400 px, not -100"},
        {"method,levels\nconstant,0;401\n", "fc.csv line 2: levels holds lengths from 0 to 400 px, not 401"},
        {"method,reversals\nstaircase,1001\n", "fc.csv line 2: reversals is a whole number from 1 to 1000, not '1001'"},
        {"method,duration\nconstant,60001\n", "fc.csv line 2: duration is whole milliseconds from 0 to 60000, not '60001'"},
        // The comparison of a forced choice is shown at its level and the region's width.
        {"method,levels,comparison-start\nconstant,150,larger\n",
         "fc.csv line 2: comparison-start is not used by method constant (leave it empty)"},
        {"method,adjust-height\nstaircase,no\n",
         "fc.csv line 2: adjust-height is not used by method staircase (leave it empty)"},
        {"method,start-offset\nquest,20\n", "fc.csv line 2: start-offset is not used by method quest (leave it empty)"},
        {"method,repetitions\nstaircase,4\n",
         "fc.csv line 2: repetitions is not used by method staircase (leave it empty)"},
    };
    for (const auto& row : rows) {
        EXPECT_ERROR_MESSAGE(planOf(row.text), PlanError, .english = row.english);
    }
    // The message offers every method of the vocabulary, whichever are added.
    try {
        // This call has to throw. The failure on the next line is reached when the plan is read
        // without an error, which would otherwise skip the checks in the handler and let the test
        // pass.
        planOf("method\nfc\n");
        ADD_FAILURE() << "read";
    } catch (const PlanError& e) {
        // The names come from the table itself, so a method added there but left out of either
        // language's message fails here by name.
        for (const MethodEntry& m : kMethodTable) {
            EXPECT_NE(e.message(Language::English).find(std::string(m.name)), std::string::npos) << m.name;
            EXPECT_NE(e.message(Language::Japanese).find(std::string(m.name)), std::string::npos) << m.name;
        }
    }
    // The Japanese reads as one sentence: the column, は, its rule.
    EXPECT_ERROR_MESSAGE(planOf("method,levels\nconstant,-100;0;100000000\n"), PlanError,
                         .japanese = "計画ファイル fc.csv 2 行目: levels は 0 から 400 px までの長さです（-100）");
}

// Constant stimuli: every level its repetitions, shuffled; sides balanced per level. A staircase
// takes places for each of its two tracks up to its most trials; QUEST its trials.
TEST(PlanMethods, TheOrderHoldsEveryLevelAndEachTracksPlaces)
{
    const auto p = planOf("method,levels,repetitions,comparison-side,start-offset,reversals,steps,trials\n"
                          "constant,140;150;160,4,balanced,,,,\n"
                          "staircase,,,,30,12,8;4;2;1,\n"
                          "quest,,,,,,,7\n");
    // The first step of 8 px needs 4 trials to cover the start offset of 30, since 30 / 8 is 3.75.
    // That gives 36 + 8 + 10 = 54 places per track and 108 for the row.
    EXPECT_EQ(plannedTrialsOf(p[1]), 2 * (3 * 12 + 2 * 4 + 10));  // 3 reversals + 2 (30 / 8, up) + 10 per track
    const auto order = trialOrder(p, 9);
    std::map<std::int32_t, int> levels, lefts;
    std::map<int, int> starts;
    int quest = 0;
    for (const auto& t : order) {
        if (t.condition == 0) {
            ++levels[t.level];
            // The flag adds 1 for left and 0 for right, so 2 out of 4 at each level means the
            // sides are balanced level by level and not merely over the row.
            lefts[t.level] += t.comparisonLeft;
        } else if (t.condition == 1) {
            // The start tells the row's two tracks apart, so the 108 places must divide into 54
            // and 54.
            ++starts[t.comparisonStart];
        } else {
            ++quest;
        }
    }
    EXPECT_EQ(levels, (std::map<std::int32_t, int>{{140, 4}, {150, 4}, {160, 4}}));
    EXPECT_EQ(lefts, (std::map<std::int32_t, int>{{140, 2}, {150, 2}, {160, 2}}));
    EXPECT_EQ(starts, (std::map<int, int>{{csSmaller, 54}, {csLarger, 54}}));
    EXPECT_EQ(quest, 7);
    // Interleaved: the first twenty places hold more than one row.
    std::set<std::size_t> early;
    for (std::size_t i = 0; i < 20; ++i)
        early.insert(order[i].condition);
    EXPECT_GT(early.size(), 1u);
}

// An adaptive track runs as many of its places as its rule takes, in order: after any number of its
// trials its sides differ by at most one, for every seed, the track's starts and QUEST alike.
TEST(PlanMethods, AnAdaptiveTracksSidesStayBalancedAfterEveryTrial)
{
    // The staircase has two tracks of up to 54 places and QUEST one of 9. The constant row is
    // there to be mixed in between them, as in a real plan.
    const auto p = planOf("method,comparison-side,reversals,steps,trials,levels,fin-angle\n"
                          "staircase,balanced,12,8;4;2;1,,,30\n"
                          "quest,balanced,,,9,,40\n"
                          "constant,balanced,,,,140;160,50\n");
    for (std::uint64_t seed : {1u, 2u, 3u, 20261217u}) {
        std::map<std::pair<std::size_t, int>, int> difference;  // left minus right, per track
        std::map<std::pair<std::size_t, int>, int> worst;
        for (const auto& t : trialOrder(p, seed)) {
            // Constant stimuli are balanced within each level, as the test above checks, so their
            // running difference over the row carries no such bound.
            if (t.condition == 2)
                continue;
            // QUEST has a single track whatever start its trials carry, so it gets the fixed key
            // -1. Keyed by start, it could fall apart into two tracks and the check would look at
            // the wrong sequence.
            const std::pair<std::size_t, int> track{t.condition, t.condition == 1 ? -1 : t.comparisonStart};
            difference[track] += t.comparisonLeft ? 1 : -1;
            // The largest difference is kept after each trial because a track can stop at any of
            // its places. Left, left, right, right ends at 0 but reaches 2 on the way, and a total
            // at the end would miss that.
            worst[track] = std::max(worst[track], std::abs(difference[track]));
        }
        // Guards the loop below, which would pass without checking anything if a track were
        // absent.
        ASSERT_EQ(worst.size(), 3u) << seed;  // two staircase tracks and the QUEST
        for (const auto& [track, most] : worst)
            EXPECT_EQ(most, 1) << seed << " row " << track.first << " start " << track.second;
        // An odd number of trials cannot split evenly, so 9 must end as 5 and 4. An end at 0 would
        // mean that some trials were not counted.
        EXPECT_EQ(std::abs(difference[{1, -1}]), 1) << seed;  // QUEST's 9 trials: one side has one more
    }
}

}  // namespace
}  // namespace yabane
