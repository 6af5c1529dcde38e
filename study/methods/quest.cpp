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

class QuestTrack final : public ChoiceTrack {
public:
    explicit QuestTrack(const QuestRule& rule) : quest_(rule) {}
    std::int32_t level() const override { return quest_.level(); }
    bool done() const override { return quest_.done(); }
    MethodCells answer(std::int32_t level, bool comparisonLonger) override
    {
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
    MethodKind kind() const override { return {.choice = true, .adaptive = true, .byStart = false, .byLevel = false}; }

    std::vector<std::string_view> columns() const override
    {
        return {"duration", "prior-sd", "slope-sd", "lapse", "trials"};
    }

    bool readColumn(const std::string& column, const std::string& cell, ForcedChoice& rule, const std::string& plan,
                    int line) const override
    {
        if (column == "trials") {
            rule.trials = countCell(column, cell, plan, line, 10000);
            return true;
        }
        if (column == "lapse") {
            const auto v = numberCell(cell);
            if (!v || *v < 0 || *v >= 0.5)
                throw columnError(plan, line, column, {" 0 以上 0.5 未満の数です", "is a number from 0 to below 0.5"});
            rule.lapse = *v;
            return true;
        }
        if (column == "prior-sd" || column == "slope-sd") {
            // At least the grid's step: below it the prior is one point of the grid, and its density
            // no longer a number (the square of a smaller SD is 0 in double).
            (column == "prior-sd" ? rule.priorSd : rule.slopeSd) =
                pixelsCell(column, cell, plan, line, kQuestGridStep, 1000);
            return true;
        }
        return false;
    }

    void check(PlannedCondition&, bool, const std::string&) const override {}

    std::int64_t mostTrials(const PlannedCondition& row) const override { return row.forcedChoice.trials; }

    std::vector<PlannedTrial> places(std::size_t condition, const PlannedCondition& row) const override
    {
        return std::vector<PlannedTrial>(std::size_t(row.forcedChoice.trials), PlannedTrial{condition, csSmaller});
    }

    std::unique_ptr<ChoiceTrack> track(const PlannedCondition& row, const PlannedTrial&,
                                       const std::vector<Trial>& answered) const override
    {
        const ForcedChoice& f = row.forcedChoice;
        const double region = plannedCondition(row).field(IntegerField::RegionLength);
        auto track = std::make_unique<QuestTrack>(QuestRule{region, f.priorSd, f.slopeSd, f.lapse, f.trials});
        for (const Trial& t : answered)
            if (t.comparisonLonger && t.level)
                track->answer(*t.level, *t.comparisonLonger);
        return track;
    }

    std::string trackName(const PlannedTrial&) const override { return {}; }

    std::string rule(const PlannedCondition& row) const override
    {
        const ForcedChoice& f = row.forcedChoice;
        std::ostringstream out;
        out << "prior-sd=" << f.priorSd << " slope-sd=" << f.slopeSd << " lapse=" << f.lapse << " trials=" << f.trials;
        return out.str();
    }

    std::vector<std::string_view> outcomeColumns() const override { return {"quest-mean", "quest-sd"}; }
};

}  // namespace

const ChoiceMethod& questMethod()
{
    static const QuestMethod method;
    return method;
}

}  // namespace yabane
