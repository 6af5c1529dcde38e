/*
 * Turns each finished analysis of variance into paired comparisons between the levels of its
 * factors. For one factor at a time, the cell errors are pooled into a sum and count per
 * participant and level, and each pair of levels then yields one difference per participant for
 * the one-sample statistics. Holm's adjustment runs last, over just the results that factor
 * appended, so factors and designs are adjusted separately. The results point into the designs
 * passed in, which must outlive them.
 */
#include "analysis/pairwise.h"

#include <map>
#include <string>

namespace yabane {

std::vector<PairwiseComparison> pairwiseComparisons(const std::vector<Anova>& designs,
                                                    const std::vector<ParticipantCondition>& participants)
{
    std::vector<PairwiseComparison> out;
    for (const Anova& design : designs) {
        if (design.status != AnovaStatus::Done)
            continue;
        for (std::size_t f = 0; f < design.factors.size(); ++f) {
            const AnovaFactor& factor = design.factors[f];
            // Each participant's mean over the design's cells at each level.
            std::map<std::string, std::map<std::int32_t, std::pair<double, int>>> sums;
            for (const auto& p : participants) {
                // A design tied to one method takes that method's rows alone; without one, rows of
                // all methods are pooled.
                if ((design.method && p.method != *design.method) || !p.constantErrorPercent)
                    continue;
                // A new entry starts at sum 0 and n 0. Cells weigh equally: errors of 2 % and 4 %
                // at one level give 6 / 2 = 3 %.
                auto& [sum, n] = sums[p.participant][factorLevel(factor, p.condition, p.method)];
                sum += *p.constantErrorPercent;
                ++n;
            }
            const std::size_t from = out.size();
            for (std::size_t a = 0; a < factor.levels.size(); ++a)
                for (std::size_t b = a + 1; b < factor.levels.size(); ++b) {
                    std::vector<double> differences;
                    for (const auto& [participant, levels] : sums) {
                        // at() throws for a participant with no value at a level, so everyone in
                        // sums needs all the factor's levels.
                        const auto& x = levels.at(factor.levels[a]);
                        const auto& y = levels.at(factor.levels[b]);
                        differences.push_back(x.first / x.second - y.first / y.second);
                    }
                    PairwiseComparison c;
                    c.design = &design;
                    c.factor = f;
                    c.first = factor.levels[a];
                    c.second = factor.levels[b];
                    c.difference = describe(differences);
                    c.interval = meanInterval95(c.difference);
                    c.test = oneSampleTTest(c.difference);
                    out.push_back(c);
                }
            std::vector<double> ps;
            for (std::size_t i = from; i < out.size(); ++i)
                if (out[i].test)
                    ps.push_back(out[i].test->p);
            const auto adjusted = holmAdjusted(ps);
            // Both loops skip pairs without a test, in the same order, so next stays in step: if
            // the second of three pairs has none, adjusted[1] goes to the third.
            std::size_t next = 0;
            for (std::size_t i = from; i < out.size(); ++i)
                if (out[i].test)
                    out[i].holmP = adjusted[next++];
        }
    }
    return out;
}

}  // namespace yabane
