// The staircase: each track's estimate is the last one its trials record (the mean level of its
// last K reversals); the cell's PSE is the mean of the tracks' estimates, of those that reached K.

#include <map>

#include "analysis/methods/choice_analysis.h"

namespace yabane {
namespace {

class StaircaseAnalysis final : public ChoiceAnalysis {
public:
    void estimate(ParticipantCondition& cell, const std::vector<Trial>& choices) const override
    {
        std::map<std::string, std::optional<double>> last;
        for (const auto& t : choices)
            last[t.staircase] = t.staircaseEstimate;
        for (const auto& [id, estimate] : last)
            if (estimate)
                cell.trackEstimates.push_back(*estimate);
        cell.estimated = !cell.trackEstimates.empty();
        if (cell.estimated)
            cell.pse.mean = describe(cell.trackEstimates).mean;
    }

    bool tracked() const override { return true; }
    std::string trackOf(const Trial& trial) const override { return trial.staircase; }
    std::optional<double> trackEstimate(const Trial& trial) const override { return trial.staircaseEstimate; }

    std::vector<std::string> ruleItemNames() const override
    {
        return {"start-offset", "steps", "reversals", "most-trials", "average-last"};
    }

    Words prose(const RuleItems& r) const override
    {
        const auto& offset = r.at("start-offset");
        const auto& steps = r.at("steps");
        const auto& reversals = r.at("reversals");
        const auto& most = r.at("most-trials");
        const auto& last = r.at("average-last");
        return {"階段法（1 上 1 下）では、条件ごとに主線より " + offset +
                    " px 短い長さと長い長さから始まる 2 系列を交互に無作為に挟み、比較刺激が長く見えたら短く、"
                    "そうでなければ長くした。刻みは " +
                    listed(steps, "、") + " px を反転ごとに順に用い、" + reversals + " 回の反転（または " + most +
                    " 試行）で終え、最後の " + last +
                    " 回の反転の長さの平均を系列の推定値とし、2 系列の平均を PSE とした。",
                "In the 1-up/1-down staircases two tracks per condition, starting " + offset +
                    " px shorter and longer than the main line, were interleaved at random; the comparison "
                    "was shortened after \"comparison longer\" and lengthened otherwise, in steps of " +
                    listed(steps, ", ") + " px taken in turn after each reversal. A track ended after " + reversals +
                    " reversals (or " + most + " trials); its estimate was the mean level at its last " + last +
                    " reversals, and the PSE the mean of the two tracks' estimates."};
    }
};

}  // namespace

const ChoiceAnalysis& staircaseAnalysis()
{
    static const StaircaseAnalysis method;
    return method;
}

}  // namespace yabane
