// Declared exclusions: each rule, what it lists, and what the methods text says.

#include <gtest/gtest.h>

#include "analysis/exclusions.h"
#include "support/error_message.h"
#include "support/four_participants.h"

namespace yabane {
namespace {

// Every trial built here shares one condition and session, so a participant's adjustments all fall
// in one participant-and-condition cell; tests vary only participant, number and length.
Trial adjustment(const char* participant, int number, int length)
{
    Trial t = four_participants::trial(participant, four_participants::condition(fkInward, 30), csSmaller, length);
    t.number = number;
    t.session = "s1";
    return t;
}

// Starts from an adjustment and switches it to a forced-choice trial. The comparison level stays
// at 150, so of the measured values only the answer time differs between calls.
Trial choice(const char* participant, int number, double rt)
{
    Trial t = adjustment(participant, number, 150);
    t.method = Method::Constant;
    t.level = 150;
    t.comparisonLonger = true;
    t.rtMs = rt;
    return t;
}

TEST(Exclusions, NothingIsExcludedUnlessAsked)
{
    // A 20 ms answer and a length of 500 are extreme on purpose: default rules must still keep
    // both.
    const std::vector<Trial> trials{choice("P1", 1, 20), adjustment("P1", 2, 500)};
    const Excluded out = excludeTrials(trials, {});
    EXPECT_EQ(out.kept.size(), 2u);
    EXPECT_TRUE(out.exclusions.empty());
    EXPECT_TRUE(exclusionsWords({}, {}).english.empty());
}

TEST(Exclusions, AnswerTimesOutsideTheBoundsAndAdjustmentsFarFromTheirCellsMedian)
{
    // P1's cell: 150, 152, 148, 151, 149, 190. In R: median 150.5, mad() 2.2239; only 190 lies more
    // than 3 MADs away. P2's cell of one length has MAD 0 and loses none.
    std::vector<Trial> trials;
    // The counter runs on from P1's adjustments into P1's forced-choice trials, so the numbers
    // expected below follow from the order of the pushes: 190 is trial 6, 149.9 is trial 7 and
    // 3000.1 is trial 10.
    int n = 0;
    for (int length : {150, 152, 148, 151, 149, 190})
        trials.push_back(adjustment("P1", ++n, length));
    // P2's 300s also show that cells are split by participant. Pooled with P1's lengths the median
    // would be 151.5 and both would lie far beyond 3 MADs, yet both must stay.
    trials.push_back(adjustment("P2", 1, 300));
    trials.push_back(adjustment("P2", 2, 300));
    // The four answer times straddle the bounds, which are inclusive: 149.9 and 3000.1 go, while
    // exactly 150 and exactly 3000 stay.
    trials.push_back(choice("P1", ++n, 149.9));
    trials.push_back(choice("P1", ++n, 150));
    trials.push_back(choice("P1", ++n, 3000));
    trials.push_back(choice("P1", ++n, 3000.1));
    ExclusionRules rules;
    rules.rtMinMs = 150;
    rules.rtMaxMs = 3000;
    rules.outlierMad = 3;
    const Excluded out = excludeTrials(trials, rules);
    EXPECT_EQ(out.kept.size(), trials.size() - 3);
    // Exclusions come out grouped by pass, not sorted by trial number: the answer-time rows first,
    // in trial order, then the outlier, so trial 6 follows trial 10.
    ASSERT_EQ(out.exclusions.size(), 3u);
    EXPECT_EQ(out.exclusions[0].trial, 7);
    EXPECT_EQ(out.exclusions[0].rule, "rt-min");
    EXPECT_EQ(out.exclusions[0].value, "149.9");
    EXPECT_EQ(out.exclusions[1].trial, 10);
    EXPECT_EQ(out.exclusions[1].rule, "rt-max");
    EXPECT_EQ(out.exclusions[2].trial, 6);
    EXPECT_EQ(out.exclusions[2].rule, "outlier-mad");
    // The value records what the decision rested on: the length, its cell's median and the scaled
    // MAD, 1.5 x 1.4826 = 2.2239, shown as 2.224. The cutoff is about 6.67 and 190 lies 39.5 away.
    EXPECT_EQ(out.exclusions[2].value, "190 (median 150.5; MAD 2.224)");
    // The CSV opens with a UTF-8 byte order mark and ends its rows with CRLF. The hex escape stops
    // at the p of participant only because p is not a hex digit; a header starting with a to f
    // would be swallowed into the escape.
    EXPECT_EQ(exclusionsCsv(out.exclusions), "\xEF\xBB\xBFparticipant,session,trial,rule,value\r\n"
                                             "P1,s1,7,rt-min,149.9\r\n"
                                             "P1,s1,10,rt-max,3000.1\r\n"
                                             "P1,s1,6,outlier-mad,190 (median 150.5; MAD 2.224)\r\n");
    // The first argument holds the plan's rules, the second those added at the analysis. The two
    // answer-time rules share one clause and one count, here 1 + 1 = 2.
    const Words w = exclusionsWords(decideExclusions(rules, {}, false), out.exclusions);
    EXPECT_EQ(w.english, " By rules the plan declared before the data were collected, 2 forced-choice trials answered faster than 150 ms or "
                         "slower than 3000 ms, and 1 adjustment trial whose comparison length lay more than 3 MADs "
                         "(median absolute deviations scaled by 1.4826) from the median of its participant and "
                         "condition were left out.");
    EXPECT_EQ(w.japanese, "計画で事前に定めた規則により、反応時間が 150 ms 未満または 3000 ms 超の強制選択 2 試行、"
                          "比較刺激の長さが参加者・条件ごとの中央値から 3 MAD（1.4826 倍した中央絶対偏差）を超えて"
                          "離れた調整法の 1 試行を除いた。");
}

// The rules a plan declared, as its trials carry them; two different sets are refused.
// A trial the participant left is excluded when asked, whatever its method, before the outliers
// are looked for; a trial where the view did not watch (none) is kept.
TEST(Exclusions, TrialsTheParticipantLeftAreLeftOutWhenAsked)
{
    std::vector<Trial> trials{adjustment("P1", 1, 150), adjustment("P1", 2, 151), choice("P1", 3, 500),
                              adjustment("P1", 4, 400)};
    // A count of zero means the view watched and the participant stayed, so this trial must be
    // kept just like the first one, whose count is not set here.
    trials[1].focusLost = 0;
    trials[2].focusLost = 2;
    trials[2].awaySeconds = 4.25;
    trials[3].focusLost = 1;
    trials[3].awaySeconds = 0.5;
    ExclusionRules rules;
    rules.focusLost = true;
    const Excluded out = excludeTrials(trials, rules);
    ASSERT_EQ(out.kept.size(), 2u);
    EXPECT_EQ(out.kept[1].number, 2);
    // The value gives the number of departures, then the time away padded to three decimals, so
    // 4.25 reads 4.250.
    EXPECT_EQ(exclusionsCsv(out.exclusions), "\xEF\xBB\xBFparticipant,session,trial,rule,value\r\n"
                                             "P1,s1,3,focus-lost,2 (4.250 s away)\r\n"
                                             "P1,s1,4,focus-lost,1 (0.500 s away)\r\n");
    EXPECT_EQ(exclusionsWords(decideExclusions(rules, {}, false), out.exclusions).english,
              " By rules the plan declared before the data were collected, 2 trials during which the participant left full screen, the "
              "window's focus or the page were left out.");
    // Only the first trial carries rule text. Trials without any do not count as a second,
    // conflicting set.
    trials[0].exclusions = "exclude-focus-lost=yes";
    EXPECT_TRUE(declaredExclusions(trials).focusLost);
}

TEST(Exclusions, ThePlansDeclaredRulesAreReadFromItsTrials)
{
    std::vector<Trial> trials{choice("P1", 1, 500), choice("P1", 2, 500)};
    EXPECT_FALSE(declaredExclusions(trials).any());
    for (auto& t : trials)
        t.exclusions = "rt-min=150 rt-max=3000 outlier-mad=2.5 exclude-poor-fits=yes";
    const ExclusionRules r = declaredExclusions(trials);
    EXPECT_EQ(r.rtMinMs, 150);
    EXPECT_EQ(r.rtMaxMs, 3000);
    EXPECT_EQ(r.outlierMad, 2.5);
    EXPECT_TRUE(r.poorFit);
    // Now the two trials carry different rule texts, and reading them must throw rather than pick
    // one.
    trials[1].exclusions = "rt-min=200";
    EXPECT_THROW(declaredExclusions(trials), Error);
}

TEST(Exclusions, AParticipantWhoseFitFailsLosesEveryTrial)
{
    // P1 also has an adjustment trial, to show that a poor forced-choice fit removes the
    // participant's trials of other methods too.
    std::vector<Trial> trials{choice("P1", 1, 500), adjustment("P1", 2, 150), choice("P2", 1, 500)};
    ParticipantCondition poor, good, unfitted;
    poor.participant = "P1";
    poor.method = Method::Constant;
    // The fit must be given a value before its members are set through the arrow. P1's deviance p
    // of 0.012 falls below .05 and fails; P2's 0.4 passes.
    poor.fit = PsychometricFit{};
    poor.fit->devianceP = 0.012;
    good.participant = "P2";
    good.method = Method::Constant;
    good.fit = PsychometricFit{};
    good.fit->devianceP = 0.4;
    const Excluded out = excludePoorFits(trials, {poor, good});
    ASSERT_EQ(out.kept.size(), 1u);
    EXPECT_EQ(out.kept[0].participant, "P2");
    // A whole participant gives one row, not one per trial. Its trial number is 0, which no trial
    // here uses, and its value is the deviance p.
    ASSERT_EQ(out.exclusions.size(), 1u);
    EXPECT_EQ(out.exclusions[0].trial, 0);
    EXPECT_EQ(out.exclusions[0].value, "0.012");
    unfitted.participant = "P2";
    unfitted.method = Method::Constant;
    unfitted.fit = PsychometricFit{};
    // A fit carrying a reason for not being fitted fails whatever its p. With P1 poor and P2
    // unfitted, nothing is kept.
    unfitted.fit->notFitted = Words{"x", "x"};
    EXPECT_TRUE(excludePoorFits(trials, {poor, unfitted}).kept.empty());
    ExclusionRules rules;
    rules.poorFit = true;
    EXPECT_EQ(exclusionsWords(decideExclusions(rules, {}, false), out.exclusions).english,
              " By rules the plan declared before the data were collected, the trials of 1 participant (P1) with a forced-choice cell "
              "whose psychometric function could not be fitted or fitted poorly (deviance p < .05) were left out.");
}

// The plan's declared rules always apply; a rule given at the analysis adds to them and is said as
// added; a bound the plan declared otherwise needs --replace-exclusions, and a replacement is said.
TEST(Exclusions, TheDeclaredRulesApplyAndTheAddedOnesAreSaidAsAdded)
{
    ExclusionRules plan;
    plan.rtMinMs = 150;
    plan.rtMaxMs = 3000;
    ExclusionRules mad;
    mad.outlierMad = 2;
    const ExclusionDecision both = decideExclusions(plan, mad, false);
    EXPECT_EQ(both.applied.rtMinMs, 150);
    EXPECT_EQ(both.applied.rtMaxMs, 3000);
    EXPECT_EQ(both.applied.outlierMad, 2);
    // These rows are written by hand, because the wording needs only the decision and the rows.
    // The rule name sends each row to its sentence: two answer-time rows to the plan's, one
    // outlier to the added one.
    const std::vector<Exclusion> excluded{{"P1", "s1", 7, "rt-min", "120"}, {"P1", "s1", 8, "rt-max", "3100"},
                                          {"P1", "s1", 6, "outlier-mad", "190"}};
    EXPECT_EQ(exclusionsWords(both, excluded).english,
              " By rules the plan declared before the data were collected, 2 forced-choice trials answered faster "
              "than 150 ms or slower than 3000 ms were left out. By rules added at the analysis, 1 adjustment trial "
              "whose comparison length lay more than 2 MADs (median absolute deviations scaled by 1.4826) from the "
              "median of its participant and condition was left out.");
    EXPECT_EQ(exclusionsWords(both, excluded).japanese,
              "計画で事前に定めた規則により、反応時間が 150 ms 未満または 3000 ms 超の強制選択 2 試行を除いた。"
              "分析の段階で加えた規則により、比較刺激の長さが参加者・条件ごとの中央値から 2 MAD（1.4826 "
              "倍した中央絶対偏差）を超えて離れた調整法の 1 試行を除いた。");

    // The same bound again adds nothing.
    ExclusionRules same;
    same.rtMaxMs = 3000;
    EXPECT_EQ(exclusionsWords(decideExclusions(plan, same, false), excluded).english.find("added"),
              std::string::npos);

    ExclusionRules later;
    later.rtMaxMs = 9000;
    EXPECT_ERROR_MESSAGE(decideExclusions(plan, later, false), Error,
                         .english = "--rt-max 9000 differs from the plan's declared rt-max=3000: give "
                                    "--replace-exclusions to replace the plan's rules");
    // Replacing discards the plan's whole set, not just the bound that differs: the minimum of 150
    // goes too, though the new rules never mention it.
    const ExclusionDecision replaced = decideExclusions(plan, later, true);
    EXPECT_FALSE(replaced.applied.rtMinMs);
    EXPECT_EQ(replaced.applied.rtMaxMs, 9000);
    EXPECT_EQ(exclusionsWords(replaced, {{"P1", "s1", 8, "rt-max", "9100"}}).english,
              " The exclusion rules the plan declared in advance (rt-min=150 rt-max=3000) were replaced at the "
              "analysis. By rules added at the analysis, 1 forced-choice trial answered slower than 9000 ms was "
              "left out.");

    // Neither side redefines the other's bound, so there is no conflict between them; the range is
    // checked after merging, where 5000 is not below 3000.
    ExclusionRules slow;
    slow.rtMinMs = 5000;
    EXPECT_ERROR_MESSAGE(decideExclusions(same, slow, false), Error,
                         .english = "rt-min 5000 is not below rt-max 3000 (the plan's rules and the analysis's "
                                    "together)");
    EXPECT_EQ(exclusionsWords(decideExclusions({}, {}, false), {}).english, "");
}

// Adjustments alone (--only method=adjustment) under a plan's answer-time rules: the rules that
// could leave nothing out are not told ("0 forced-choice trials"); one that did is.
TEST(Exclusions, ARuleForTrialsTheAnalysisHasNoneOfIsNotTold)
{
    ExclusionRules plan;
    plan.rtMaxMs = 3000;
    plan.outlierMad = 3;
    const ExclusionDecision d = decideExclusions(plan, {}, false);
    const std::vector<Trial> adjusted{adjustment("P1", 1, 150), adjustment("P1", 2, 152)};
    // With adjustments alone the rt-max rule is dropped from the text, but the outlier rule could
    // have applied, so it is told even with a count of 0.
    EXPECT_EQ(exclusionsWords(toldOf(d, adjusted, {}), {}).english,
              " By rules the plan declared before the data were collected, 0 adjustment trials whose comparison "
              "length lay more than 3 MADs (median absolute deviations scaled by 1.4826) from the median of its "
              "participant and condition were left out.");
    // A row excluded by rt-max brings that rule back into the text, although the trials passed in
    // hold no forced-choice trial.
    const std::vector<Exclusion> slow{{"P1", "s1", 3, "rt-max", "3100"}};
    EXPECT_NE(exclusionsWords(toldOf(d, adjusted, slow), slow).english.find("1 forced-choice trial answered slower"),
              std::string::npos);
    // One forced-choice trial is enough for the answer-time rule to be told, even though it left
    // nothing out.
    const std::vector<Trial> both{adjustment("P1", 1, 150), choice("P1", 2, 500)};
    EXPECT_NE(exclusionsWords(toldOf(d, both, {}), {}).english.find("0 forced-choice trials"), std::string::npos);
}

}  // namespace
}  // namespace yabane
