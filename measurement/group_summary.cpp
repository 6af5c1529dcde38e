/*
 * Regroups the participants' rows by condition and describes their PSEs and percent errors, with
 * intervals and a t-test. Each row weighs the same, however many trials stand behind it.
 */
#include "measurement/group_summary.h"

#include <map>

namespace yabane {

std::vector<GroupCondition> summarizeGroup(const std::vector<ParticipantCondition>& participants)
{
    struct Values {
        std::vector<double> error, pse;
    };
    const auto before = [](const Condition& a, const Condition& b) { return conditionBefore(a, b); };
    std::map<Condition, Values, decltype(before)> byCondition(before);
    for (const auto& p : participants) {
        Values& v = byCondition[p.condition];
        // A row without a percent error still gives its PSE, so the two samples can differ in
        // size.
        if (p.constantErrorPercent)
            v.error.push_back(*p.constantErrorPercent);
        v.pse.push_back(p.pse.mean);
    }
    std::vector<GroupCondition> out;
    for (const auto& [condition, v] : byCondition) {
        GroupCondition g;
        g.condition = condition;
        g.errorPercent = describe(v.error);
        g.errorInterval = meanInterval95(g.errorPercent);
        g.errorTest = oneSampleTTest(g.errorPercent);
        g.pse = describe(v.pse);
        g.pseInterval = meanInterval95(g.pse);
        out.push_back(g);
    }
    return out;
}

}  // namespace yabane
