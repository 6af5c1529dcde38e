// Constant stimuli: the PSE is the fitted psychometric function's 50 % point.

#include "analysis/methods/choice_analysis.h"

namespace yabane {
namespace {

class ConstantStimuliAnalysis final : public ChoiceAnalysis {
public:
    void estimate(ParticipantCondition& cell, const std::vector<Trial>&) const override
    {
        // The fit must be set before this call. When notFitted gives a reason the cell is marked
        // as not estimated, yet the mean is copied all the same, so read estimated before
        // pse.mean.
        cell.estimated = !cell.fit->notFitted;
        cell.pse.mean = cell.fit->pse;
    }

    bool tracked() const override { return false; }
    std::string trackOf(const Trial&) const override { return {}; }
    std::optional<double> trackEstimate(const Trial&) const override { return std::nullopt; }
    bool reversal(const Trial&) const override { return false; }

    std::vector<std::string> ruleItemNames() const override { return {"levels", "repetitions"}; }

    Words prose(const RuleItems& r) const override
    {
        // at() throws on a missing item, so the caller checks ruleItemNames() against the rule
        // first.
        const auto& levels = r.at("levels");
        const auto& repetitions = r.at("repetitions");
        return {"恒常法では比較刺激の長さを " + listed(levels, "、") + " px とし、各 " + repetitions +
                    " 回を無作為な順に示した。",
                "With constant stimuli the comparison was " + listed(levels, ", ") + " px long, each " + repetitions +
                    " times in random order."};
    }
};

}  // namespace

const ChoiceAnalysis& constantStimuliAnalysis()
{
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held.
    static const ConstantStimuliAnalysis method;
    return method;
}

}  // namespace yabane
