// The weighted up/down staircase: estimated as the staircase's are, by the staircase's unit (each track the mean level at
// its last K reversals, the PSE the mean of the two mirrored tracks), its rule's sentence its own.

#include "analysis/methods/choice_analysis.h"

namespace yabane {
namespace {

// Shares the staircase's arithmetic by asking the registry for that unit, whose class is local to
// its own file. A change to how a staircase is estimated therefore changes this method as well.
class WeightedAnalysis final : public ChoiceAnalysis {
public:
    void estimate(ParticipantCondition& cell, const std::vector<Trial>& choices) const override
    {
        // Fills cell.trackEstimates, cell.estimated and cell.pse.mean just as for a plain
        // staircase; the step weights play no part in the estimate.
        choiceAnalysis(Method::Staircase)->estimate(cell, choices);
    }

    bool tracked() const override { return true; }
    std::string trackOf(const Trial& trial) const override { return trial.staircase; }
    std::optional<double> trackEstimate(const Trial& trial) const override
    {
        // Reads the item the staircase's unit names, so both methods' trials must record their
        // estimate under the same name.
        return choiceAnalysis(Method::Staircase)->trackEstimate(trial);
    }
    bool reversal(const Trial& trial) const override { return choiceAnalysis(Method::Staircase)->reversal(trial); }

    std::vector<std::string> ruleItemNames() const override
    {
        // The staircase's five items and the target proportion. prose() reads each with at(), so
        // an item added there belongs in this list too.
        return {"target", "start-offset", "steps", "reversals", "most-trials", "average-last"};
    }

    Words prose(const RuleItems& r) const override
    {
        const auto& target = r.at("target");
        const auto& offset = r.at("start-offset");
        const auto& steps = r.at("steps");
        const auto& reversals = r.at("reversals");
        const auto& most = r.at("most-trials");
        const auto& last = r.at("average-last");
        // Only the target comes from the rule; the ratio of the steps is told as a formula. A
        // target of 0.75 gives 0.75 / 0.25, one step three times the other, and the mirrored track
        // follows 0.25.
        return {"重み付き上下法（Kaernbach, 1991）では、条件ごとに主線より " + offset +
                    " px 短い長さと長い長さから始まる 2 系列を交互に無作為に挟んだ。短い側からの系列は「比較刺激が長い」"
                    "の割合 " + target + " を、長い側からの系列はその鏡像を追うよう、一方向の刻みを他方の p/(1 − p) "
                    "倍とした。刻みは " + listed(steps, "、") + " px を反転ごとに順に用い、" + reversals +
                    " 回の反転（または " + most + " 試行）で終え、最後の " + last +
                    " 回の反転の長さの平均を系列の推定値とし、2 系列の平均を PSE とした。",
                "In the weighted up/down staircases (Kaernbach, 1991) two tracks per condition, starting " + offset +
                    " px shorter and longer than the main line, were interleaved at random. The track from below "
                    "tracked a proportion of " + target +
                    " \"comparison longer\" answers and the track from above its mirror image, one direction's "
                    "step being p/(1 − p) times the other's; the steps were " + listed(steps, ", ") +
                    " px, taken in turn after each reversal. A track ended after " + reversals + " reversals (or " +
                    most + " trials); its estimate was the mean level at its last " + last +
                    " reversals, and the PSE the mean of the two tracks' estimates."};
    }
};

}  // namespace

const ChoiceAnalysis& weightedStaircaseAnalysis()
{
    static const WeightedAnalysis method;
    return method;
}

}  // namespace yabane
