// The staircase: each track's estimate is the mean level of its last K reversals (K the rule's
// average-last), computed from the levels its trials record, never from the estimate the file
// rounds; the cell's PSE is the mean of the tracks' estimates, of those that reached K. A file
// whose rule names no K gives each track the last estimate it records.

#include <charconv>
#include <map>

#include "analysis/methods/choice_analysis.h"
#include "analysis/methods/rule_items.h"

namespace yabane {
namespace {

// The track's estimate from its trials in order.
std::optional<double> estimateOf(const std::vector<const Trial*>& track)
{
    const RuleItems rule = ruleItems(track.back()->rule);
    std::size_t k = 0;
    const auto last = rule.find("average-last");
    if (last == rule.end() ||
        std::from_chars(last->second.data(), last->second.data() + last->second.size(), k).ec != std::errc() || k == 0)
        return track.back()->methodCells.decimal("staircase-estimate");
    std::vector<std::int32_t> reversals;
    for (const Trial* t : track)
        if (t->methodCells["reversal"] == "yes" && t->level)
            reversals.push_back(*t->level);
    if (reversals.size() < k)
        return std::nullopt;
    double sum = 0;
    for (auto it = reversals.end() - std::ptrdiff_t(k); it != reversals.end(); ++it)
        sum += *it;
    return sum / double(k);
}

class StaircaseAnalysis final : public ChoiceAnalysis {
public:
    void estimate(ParticipantCondition& cell, const std::vector<Trial>& choices) const override
    {
        std::map<std::string, std::vector<const Trial*>> tracks;
        for (const auto& t : choices)
            tracks[t.staircase].push_back(&t);
        for (const auto& [id, track] : tracks)
            if (const auto estimate = estimateOf(track))
                cell.trackEstimates.push_back(*estimate);
        cell.estimated = !cell.trackEstimates.empty();
        if (cell.estimated)
            cell.pse.mean = describe(cell.trackEstimates).mean;
    }

    bool tracked() const override { return true; }
    std::string trackOf(const Trial& trial) const override { return trial.staircase; }
    std::optional<double> trackEstimate(const Trial& trial) const override
    {
        return trial.methodCells.decimal("staircase-estimate");
    }
    bool reversal(const Trial& trial) const override { return trial.methodCells["reversal"] == "yes"; }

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
