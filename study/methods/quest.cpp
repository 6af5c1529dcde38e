// QUEST: one track per condition, its prior centred on RegionLength, as many trials as the row's
// trials; each trial's level is the posterior's mean rounded to a pixel.

#include <sstream>

#include "results/decimal.h"
#include "stimulus/vocabulary.h"
#include "study/methods/cells.h"
#include "study/methods/choice_method.h"
#include "study/quest.h"

namespace yabane {
namespace {

// The priors' SDs are at least the grid's step: below it the prior is one point of the grid, and
// its density no longer a number (the square of a smaller SD is 0 in double).
constexpr PlanColumn kPriorSd{"prior-sd", CellForm::Pixels, kQuestGridStep, 1000, "20",
                              "閾値の事前分布の SD（px）", "the SD of the threshold's prior (px)"};
constexpr PlanColumn kSlopeSd{"slope-sd", CellForm::Pixels, kQuestGridStep, 1000, "5",
                              "心理測定関数（累積正規）の SD（px）",
                              "the SD of the psychometric function, a cumulative normal (px)"};
// The most is open because guesses and lapses are equal: at 0.5 they would leave 1 - 2 x 0.5 = 0
// for the psychometric function, and an answer would say nothing about the threshold.
constexpr PlanColumn kLapse{"lapse", CellForm::Proportion, 0, 0.5, "0.02", "見落としの割合（推測の割合に等しい）",
                            "the lapse rate (equal to the guess rate)", false, true};
// Sets both the number of places in the order and the trial count given to the track's rule, so
// the two agree.
constexpr PlanColumn kTrials{"trials", CellForm::Count, 1, 10000, "40", "条件ごとの試行数",
                             "trials per condition"};

class QuestTrack final : public ChoiceTrack {
public:
    explicit QuestTrack(const QuestRule& rule) : quest_(rule) {}
    std::int32_t level() const override { return quest_.level(); }
    bool done() const override { return quest_.done(); }
    MethodCells answer(std::int32_t level, bool comparisonLonger) override
    {
        // Takes the level the trial was shown at, so a replay uses the level in the file. The mean
        // and SD are read after this call and so include the answer just given.
        quest_.answer(level, comparisonLonger);
        MethodCells outcome;
        outcome.set("quest-mean", fixedDecimal(quest_.mean(), 4));
        outcome.set("quest-sd", fixedDecimal(quest_.sd(), 4));
        return outcome;
    }

private:
    Quest quest_;
};

class QuestMethod final : public ChoiceMethod {
public:
    // Not told apart by start or level: a condition has one track, and its answers all feed the
    // same posterior.
    MethodKind kind() const override { return {.choice = true, .adaptive = true, .byStart = false, .byLevel = false}; }

    std::vector<const PlanColumn*> columns() const override
    {
        return {&kDurationColumn, &kPriorSd, &kSlopeSd, &kLapse, &kTrials};
    }

    // No column here limits another, so the ranges in the declarations are enough.
    void check(PlannedCondition&, bool, const std::string&) const override {}

    std::int64_t mostTrials(const PlannedCondition& row) const override { return wholeOf(row, kTrials); }

    std::vector<PlannedTrial> places(std::size_t condition, const PlannedCondition& row) const override
    {
        // The places are identical, as the level comes from the track when the trial is due. The
        // start is the same in each and tells nothing apart.
        return std::vector<PlannedTrial>(std::size_t(wholeOf(row, kTrials)), PlannedTrial{condition, csSmaller});
    }

    std::unique_ptr<ChoiceTrack> track(const PlannedCondition& row, const PlannedTrial&,
                                       const std::vector<Trial>& answered) const override
    {
        // The prior's centre comes from the row's own condition, so rows with different region
        // lengths start at different levels.
        const double region = plannedCondition(row).field(IntegerField::RegionLength);
        auto track = std::make_unique<QuestTrack>(QuestRule{region, numberOf(row, kPriorSd), numberOf(row, kSlopeSd),
                                                            numberOf(row, kLapse), wholeOf(row, kTrials)});
        // Rebuilds the posterior from the recorded answers; a trial without an answer or a level
        // is passed over. The cells that answer returns are dropped here, since this replay is for
        // the track's state.
        for (const Trial& t : answered)
            if (t.comparisonLonger && t.level)
                track->answer(*t.level, *t.comparisonLonger);
        return track;
    }

    std::string trackName(const PlannedTrial&) const override { return {}; }

    std::string rule(const PlannedCondition& row) const override
    {
        std::ostringstream out;
        // Defaults are written out too: a row with none of these cells records prior-sd=20
        // slope-sd=5 lapse=0.02 trials=40.
        out << "prior-sd=" << numberOf(row, kPriorSd) << " slope-sd=" << numberOf(row, kSlopeSd)
            << " lapse=" << numberOf(row, kLapse) << " trials=" << wholeOf(row, kTrials);
        return out.str();
    }

    // These names must match those QuestTrack::answer sets, as the results file goes by name.
    std::vector<std::string_view> outcomeColumns() const override { return {"quest-mean", "quest-sd"}; }
};

}  // namespace

const ChoiceMethod& questMethod()
{
    // One shared instance is enough because the method holds no state; what changes with the
    // answers lives in each QuestTrack.
    static const QuestMethod method;
    return method;
}

}  // namespace yabane
