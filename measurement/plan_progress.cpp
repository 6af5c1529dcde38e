#include "measurement/plan_progress.h"

#include <map>
#include <utility>

#include "stimulus/integer_conversion.h"
#include "stimulus/vocabulary.h"

namespace yabane {

Condition plannedCondition(const PlannedCondition& condition)
{
    Condition c;
    for (std::size_t i = 0; i < kIntegerFields.size(); ++i) {
        const auto& cell = condition.fields[i];
        c.fields[i] = parseInteger(cell ? *cell : defaultText(kIntegerFields[i]));
    }
    c.figureKind = condition.figureKind;
    return c;
}

std::optional<std::uint64_t> recordedSeed(const std::vector<Trial>& valid, const std::string& participant,
                                          const std::string& plan)
{
    std::optional<std::uint64_t> seed;
    for (const Trial& t : valid)
        if (t.participant == participant && t.plan == plan && t.seed)
            seed = t.seed;
    return seed;
}

std::vector<std::size_t> trialsLeft(const std::vector<PlannedCondition>& plan, const std::vector<PlannedTrial>& order,
                                    const std::vector<Trial>& valid, const std::string& participant,
                                    const std::string& planName, std::uint64_t seed)
{
    // How many trials of each condition and start the file holds for this run of the plan.
    std::map<std::pair<Condition, int>, int> recorded;
    for (const Trial& t : valid)
        if (t.participant == participant && t.plan == planName && t.seed == seed)
            ++recorded[{t.condition, t.comparisonStart}];

    std::vector<Condition> conditions;
    conditions.reserve(plan.size());
    for (const auto& c : plan)
        conditions.push_back(plannedCondition(c));

    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < order.size(); ++i) {
        int& done = recorded[{conditions[order[i].condition], order[i].comparisonStart}];
        if (done > 0)
            --done;
        else
            left.push_back(i);
    }
    return left;
}

}  // namespace yabane
