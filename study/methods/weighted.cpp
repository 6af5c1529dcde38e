// The weighted up/down staircase (Kaernbach 1991): two mirrored tracks per condition, from below
// (RegionLength - start-offset) and from above (+ start-offset). The track from below tracks the
// target p of "comparison longer": its step up (after "the test looked longer") is the step down
// times p / (1 - p); the track from above, mirrored, tracks 1 - p: its step down is the step up
// times p / (1 - p). Each ends at its reversals or at its most trials, as the staircase's do; its
// estimate is the mean level at its last K reversals, and the PSE the mean of the two (the points
// of p and 1 - p lie either side of it).

#include <algorithm>
#include <limits>

#include "results/decimal.h"
#include "stimulus/vocabulary.h"
#include "study/methods/cells.h"
#include "study/methods/choice_method.h"
#include "study/staircase.h"

namespace yabane {
namespace {

class WeightedTrack final : public ChoiceTrack {
public:
    explicit WeightedTrack(StaircaseRule rule) : staircase_(std::move(rule)) {}
    std::int32_t level() const override { return staircase_.level(); }
    bool done() const override { return staircase_.done(); }
    ChoiceOutcome answer(std::int32_t, bool comparisonLonger) override
    {
        ChoiceOutcome outcome;
        outcome.reversal = staircase_.answer(comparisonLonger);
        outcome.staircaseEstimate = staircase_.estimate();
        return outcome;
    }

private:
    Staircase staircase_;
};

class WeightedMethod final : public ChoiceMethod {
public:
    MethodKind kind() const override { return {.choice = true, .adaptive = true, .byStart = true, .byLevel = false}; }

    std::vector<std::string_view> columns() const override
    {
        return {"start-offset", "duration", "steps", "reversals", "average-last", "target"};
    }

    bool readColumn(const std::string& column, const std::string& cell, ForcedChoice& rule, const std::string& plan,
                    int line) const override
    {
        if (column == "target") {
            const auto p = numberCell(cell);
            if (!p || !(*p > 0.5) || !(*p <= 0.95))
                throw columnError(plan, line, column,
                                  {" 0.5 より大きく 0.95 以下の割合です（'" + echoed(cell) + "'）",
                                   "is a proportion above 0.5 and at most 0.95, not '" + echoed(cell) + "'"});
            rule.target = *p;
            return true;
        }
        if (column == "steps") {
            const Words form{" 1 以上の整数を ; で区切ったものです（'" + echoed(cell) + "'）",
                             "is whole numbers of at least 1 separated by ; (8;4;2;1), not '" + echoed(cell) + "'"};
            if (cell.find(':') != std::string::npos)
                throw columnError(plan, line, column, form);
            rule.steps = lengthsCell(column, cell, plan, line, 1, form);
            return true;
        }
        if (column == "reversals" || column == "average-last") {
            (column == "reversals" ? rule.reversals : rule.averageLast) = countCell(column, cell, plan, line, 1000);
            return true;
        }
        return false;
    }

    void check(PlannedCondition& row, bool, const std::string& plan) const override
    {
        if (row.forcedChoice.averageLast > row.forcedChoice.reversals)
            throw PlanError(planLine(plan, row.line) +
                            Words{"average-last は reversals 以下です", "average-last cannot exceed reversals"});
    }

    std::int64_t mostTrials(const PlannedCondition& row) const override { return 2 * std::int64_t{trackTrials(row)}; }

    std::vector<PlannedTrial> places(std::size_t condition, const PlannedCondition& row) const override
    {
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
        rule.steps = row.forcedChoice.steps;
        rule.reversals = row.forcedChoice.reversals;
        rule.averageLast = row.forcedChoice.averageLast;
        const double weight = row.forcedChoice.target / (1 - row.forcedChoice.target);
        (above ? rule.downWeight : rule.upWeight) = weight;
        auto track = std::make_unique<WeightedTrack>(rule);
        for (const Trial& t : answered)
            if (t.comparisonLonger)
                track->answer(0, *t.comparisonLonger);
        return track;
    }

    std::string trackName(const PlannedTrial& place) const override
    {
        return std::string(place.comparisonStart == csLarger ? kStaircaseAbove : kStaircaseBelow);
    }

    std::string rule(const PlannedCondition& row) const override
    {
        const ForcedChoice& f = row.forcedChoice;
        return "target=" + trimmedDecimal(f.target, 4) + " steps=" + joinedCell(f.steps) +
               " reversals=" + std::to_string(f.reversals) + " average-last=" + std::to_string(f.averageLast) +
               " start-offset=" + std::to_string(row.startOffset) + " most-trials=" + std::to_string(trackTrials(row));
    }

    std::vector<std::string_view> outcomeColumns() const override
    {
        return {"staircase", "reversal", "staircase-estimate"};
    }

private:
    // The most trials of one track: the staircase's, the weighted steps taking as many again.
    static int trackTrials(const PlannedCondition& row)
    {
        const std::int64_t first = row.forcedChoice.steps.front();
        const std::int64_t approach = (std::int64_t{row.startOffset} + first - 1) / first;
        return static_cast<int>(std::min<std::int64_t>(
            2 * (3 * std::int64_t{row.forcedChoice.reversals} + 2 * approach + 10), kMaxPlannedTrials));
    }
};

}  // namespace

const ChoiceMethod& weightedStaircaseMethod()
{
    static const WeightedMethod method;
    return method;
}

}  // namespace yabane
