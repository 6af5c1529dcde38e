// QUEST: the PSE is the last posterior mean its trials record.

#include "analysis/methods/choice_analysis.h"

namespace yabane {
namespace {

class QuestAnalysis final : public ChoiceAnalysis {
public:
    void estimate(ParticipantCondition& cell, const std::vector<Trial>& choices) const override
    {
        // back() needs at least one trial, and the trials in file order, since the last one's
        // recorded mean becomes the cell's PSE.
        const auto mean = choices.back().methodCells.decimal("quest-mean");
        cell.estimated = mean.has_value();
        // The 0 only fills the field when no mean was recorded; estimated is then false and tells
        // it from a real value.
        cell.pse.mean = mean.value_or(0);
    }

    bool tracked() const override { return true; }
    std::string trackOf(const Trial&) const override { return {}; }
    std::optional<double> trackEstimate(const Trial& trial) const override
    {
        // The same recorded item estimate() reads, here for one trial, so the figures can follow
        // the mean as it moves.
        return trial.methodCells.decimal("quest-mean");
    }
    bool reversal(const Trial&) const override { return false; }

    // prose() reads these four with at(), which throws on a missing one, so the two must change
    // together.
    std::vector<std::string> ruleItemNames() const override { return {"prior-sd", "slope-sd", "lapse", "trials"}; }

    Words prose(const RuleItems& r) const override
    {
        const auto& prior = r.at("prior-sd");
        const auto& slope = r.at("slope-sd");
        const auto& lapse = r.at("lapse");
        const auto& trials = r.at("trials");
        // The prior's mean is told as the main line's length in fixed words, since no rule item
        // holds it.
        return {"QUEST（Watson & Pelli, 1983）では、PSE の事前分布を主線の長さを平均、SD " + prior +
                    " px の正規分布とし、心理測定関数を SD " + slope + " px の累積正規分布（誤答率 " + lapse +
                    "）として、事後分布の平均を 1 px に丸めた長さを次の試行に示した。条件ごとに " + trials +
                    " 試行を行い、最後の事後平均を PSE とした。",
                "QUEST (Watson & Pelli, 1983) placed a normal prior on the PSE (mean the main line's length, SD " +
                    prior + " px), took a cumulative-normal psychometric function of SD " + slope + " px with lapse " +
                    lapse + ", and showed each trial at the posterior mean rounded to a pixel, for " + trials +
                    " trials per condition; the PSE was the final posterior mean."};
    }
};

}  // namespace

const ChoiceAnalysis& questAnalysis()
{
    static const QuestAnalysis method;
    return method;
}

}  // namespace yabane
