// The 1-up/1-down staircase: two tracks per condition, from below (RegionLength - start-offset,
// the smaller start) and from above (+ start-offset, the larger), clamped to 32 bits, each ending
// at its reversals or at its most trials: 3 reversals + 2 (start-offset / first step, rounded up)
// + 10.
//
// The weighted up/down staircase (Kaernbach 1991) is the same unit with a target p: the track
// from below tracks p of "comparison longer" (its step up is the step down times p / (1 - p)),
// the track from above, mirrored, 1 - p (its step down is the step up times p / (1 - p)); the
// points lie either side of the PSE. Its tracks may take twice the staircase's most trials.

#include <algorithm>
#include <limits>

#include "results/decimal.h"
#include "stimulus/vocabulary.h"
#include "study/methods/cells.h"
#include "study/methods/choice_method.h"
#include "study/staircase.h"

namespace yabane {
namespace {

// Both staircases' columns; the weighted one's target too.
constexpr PlanColumn kSteps{"steps", CellForm::Steps, 1, kMostLength, "8;4;2;1",
                            "刻み（px）。反転ごとに次の刻みへ", "the steps (px), the next after each reversal"};
constexpr PlanColumn kReversals{"reversals", CellForm::Count, 1, 1000, "12", "系列を終える反転の数",
                                "the reversals that end a track"};
constexpr PlanColumn kAverageLast{"average-last", CellForm::Count, 1, 1000, "8",
                                  "推定値に平均する最後の反転の数（reversals 以下）",
                                  "the last reversals a track's estimate averages (at most reversals)"};
constexpr PlanColumn kTarget{"target", CellForm::Proportion, 0.5, 0.95, "0.75",
                             "下からの系列が追う「比較刺激が長い」の割合 p",
                             "the proportion p of \"comparison longer\" the track from below tracks", true, false};

class StaircaseTrack final : public ChoiceTrack {
public:
    explicit StaircaseTrack(StaircaseRule rule) : staircase_(std::move(rule)) {}
    std::int32_t level() const override { return staircase_.level(); }
    bool done() const override { return staircase_.done(); }
    MethodCells answer(std::int32_t, bool comparisonLonger) override
    {
        MethodCells outcome;
        outcome.set("reversal", staircase_.answer(comparisonLonger) ? "yes" : "no");
        outcome.set("staircase-estimate", fixedDecimal(staircase_.estimate(), 4));
        return outcome;
    }

private:
    Staircase staircase_;
};

class StaircaseMethod final : public ChoiceMethod {
public:
    explicit StaircaseMethod(bool weighted) : weighted_(weighted) {}

    // Trials are told apart by start, since a condition's two tracks would otherwise be mixed into
    // one.
    MethodKind kind() const override { return {.choice = true, .adaptive = true, .byStart = true, .byLevel = false}; }

    std::vector<const PlanColumn*> columns() const override
    {
        std::vector<const PlanColumn*> columns{&kStartOffsetColumn, &kDurationColumn, &kSteps, &kReversals, &kAverageLast};
        if (weighted_)
            columns.push_back(&kTarget);
        return columns;
    }

    void check(PlannedCondition& row, bool, const std::string& plan) const override
    {
        if (wholeOf(row, kAverageLast) > wholeOf(row, kReversals))
            throw PlanError(planLine(plan, row.line) +
                            Words{"average-last は reversals 以下です", "average-last cannot exceed reversals"});
    }

    // Both tracks may run to their limit, so the row's bound is twice one track's, multiplied in
    // 64 bits.
    std::int64_t mostTrials(const PlannedCondition& row) const override { return 2 * std::int64_t{trackTrials(row)}; }

    std::vector<PlannedTrial> places(std::size_t condition, const PlannedCondition& row) const override
    {
        // Each start gets the full number of places for one track, the smaller start first, so
        // either track can reach its limit whatever the other does. The loop bounds here and
        // mostTrials() must agree.
        std::vector<PlannedTrial> out;
        for (const int start : {csSmaller, csLarger})
            for (int r = 0; r < trackTrials(row); ++r)
                out.push_back({condition, start});
        return out;
    }

    std::unique_ptr<ChoiceTrack> track(const PlannedCondition& row, const PlannedTrial& place,
                                       const std::vector<Trial>& answered) const override
    {
        const std::int32_t region = plannedCondition(row).field(IntegerField::RegionLength);
        const bool above = place.comparisonStart == csLarger;
        const std::int64_t start = std::int64_t{region} + (above ? 1 : -1) * std::int64_t{row.startOffset};
        StaircaseRule rule;
        rule.start = static_cast<std::int32_t>(std::clamp<std::int64_t>(start, std::numeric_limits<std::int32_t>::min(),
                                                                        std::numeric_limits<std::int32_t>::max()));
        rule.steps = lengthsOf(row, kSteps);
        rule.reversals = wholeOf(row, kReversals);
        rule.averageLast = wholeOf(row, kAverageLast);
        if (weighted_) {
            const double target = numberOf(row, kTarget);
            (above ? rule.downWeight : rule.upWeight) = target / (1 - target);
        }
        auto track = std::make_unique<StaircaseTrack>(rule);
        for (const Trial& t : answered)
            if (t.comparisonLonger)
                track->answer(0, *t.comparisonLonger);
        return track;
    }

    std::string trackName(const PlannedTrial& place) const override
    {
        // Uses the same test as track(), so the recorded name and the direction of the start
        // cannot disagree.
        return std::string(place.comparisonStart == csLarger ? kStaircaseAbove : kStaircaseBelow);
    }

    std::string rule(const PlannedCondition& row) const override
    {
        return (weighted_ ? "target=" + trimmedDecimal(numberOf(row, kTarget), 4) + " " : std::string()) +
               "steps=" + joinedCell(lengthsOf(row, kSteps)) + " reversals=" + std::to_string(wholeOf(row, kReversals)) +
               " average-last=" + std::to_string(wholeOf(row, kAverageLast)) +
               " start-offset=" + std::to_string(row.startOffset) + " most-trials=" + std::to_string(trackTrials(row));
    }

    std::vector<std::string_view> outcomeColumns() const override
    {
        return {"reversal", "staircase-estimate"};
    }

private:
    // The most trials of one track; a weighted track's, twice as many.
    int trackTrials(const PlannedCondition& row) const
    {
        const std::int64_t first = lengthsOf(row, kSteps).front();
        const std::int64_t approach = (std::int64_t{row.startOffset} + first - 1) / first;
        const std::int64_t most = 3 * std::int64_t{wholeOf(row, kReversals)} + 2 * approach + 10;
        return static_cast<int>(std::min<std::int64_t>((weighted_ ? 2 : 1) * most, kMaxPlannedTrials));
    }

    bool weighted_;
};

}  // namespace

const ChoiceMethod& staircaseMethod()
{
    static const StaircaseMethod method(false);
    return method;
}

const ChoiceMethod& weightedStaircaseMethod()
{
    static const StaircaseMethod method(true);
    return method;
}

}  // namespace yabane
