/*
 * Gathers the participants' estimates by condition and method, then describes and tests each cell,
 * and at last adjusts the tests' p values together, which needs all of them at once.
 */
#include "analysis/group_summary.h"

#include <map>

namespace yabane {

std::vector<GroupCondition> summarizeGroup(const std::vector<ParticipantCondition>& participants)
{
    struct Values {
        std::vector<double> error, pse;
    };
    using Key = ConditionMethod;
    std::map<Key, Values, decltype(&cellBefore)> byCondition(&cellBefore);
    for (const auto& p : participants) {
        if (!p.estimated)
            continue;
        Values& v = byCondition[{p.condition, p.method}];
        if (p.constantErrorPercent)
            v.error.push_back(*p.constantErrorPercent);
        // Added even when the error is absent, so the two samples of a cell can differ in n.
        v.pse.push_back(p.pse.mean);
    }
    std::vector<GroupCondition> out;
    for (const auto& [key, v] : byCondition) {
        GroupCondition g;
        g.condition = key.first;
        g.method = key.second;
        g.errorPercent = describe(v.error);
        g.errorInterval = meanInterval95(g.errorPercent);
        g.errorTest = oneSampleTTest(g.errorPercent);
        g.pse = describe(v.pse);
        g.pseInterval = meanInterval95(g.pse);
        out.push_back(g);
    }
    std::vector<double> ps;
    for (const auto& g : out)
        if (g.errorTest)
            ps.push_back(g.errorTest->p);
    const std::vector<double> adjusted = holmAdjusted(ps);
    // adjusted follows ps, which skipped cells without a test; next moves only at tested cells to
    // stay in step.
    std::size_t next = 0;
    for (auto& g : out)
        if (g.errorTest)
            g.holmP = adjusted[next++];
    return out;
}

}  // namespace yabane
