/*
 * Works out from recorded trials which places of a plan's order are still to run. PlanRun::holds
 * picks the trials of one run, and the two progressKey overloads reduce a recorded and a planned
 * trial to the same key. trialsLeft then sets the recorded count of each key against the places in
 * order. recordedSeed and changedContent tell beforehand which seed to resume with and whether the
 * plan's content has changed.
 */
#include "study/plan_progress.h"

#include <map>
#include <tuple>
#include <utility>

#include "stimulus/integer_conversion.h"
#include "stimulus/vocabulary.h"
#include "study/method_kind.h"
#include "study/methods/choice_method.h"

namespace yabane {

std::optional<std::uint64_t> recordedSeed(const std::vector<Trial>& valid, const std::vector<Trial>& practice,
                                          const std::string& participant, const std::string& plan)
{
    std::optional<std::uint64_t> seed;
    // The last match wins and practice is scanned second: seeds 3 and 5 among the counted trials
    // and 4 in practice give 4.
    for (const auto* trials : {&valid, &practice})
        for (const Trial& t : *trials)
            if (t.participant == participant && t.plan == plan && t.seed)
                seed = t.seed;
    return seed;
}

bool PlanRun::holds(const Trial& t) const
{
    // A trial recorded without a seed compares unequal to every seed, so it belongs to no run.
    return t.participant == participant && t.plan == name && t.seed == seed &&
           (t.planSha256.empty() || t.planSha256 == sha256);
}

std::string changedContent(const std::vector<Trial>& valid, const std::vector<Trial>& practice,
                           const std::string& participant, const std::string& plan, const std::string& sha256)
{
    std::string last;
    for (const auto* trials : {&valid, &practice})
        for (const Trial& t : *trials)
            if (t.participant == participant && t.plan == plan && !t.planSha256.empty())
                last = t.planSha256;
    // Empty means either the same content or no trial that names its content.
    return last == sha256 ? std::string() : last;
}

ProgressKey progressKey(const Trial& t, bool practice)
{
    const MethodKind kind = kindOf(t.method);
    // Fields the method is not told apart by get a fixed value, so trials differing in those alone
    // share a key.
    return {t.condition, t.method, kind.byStart ? t.comparisonStart : -1, kind.byLevel ? t.level.value_or(0) : 0,
            practice};
}

ProgressKey progressKey(const PlannedTrial& t, const PlannedCondition& row, const Condition& parsed)
{
    const MethodKind kind = kindOf(row.method);
    // The fixed values -1 and 0 must match those of the overload above, or recorded trials would
    // no longer meet their places.
    return {parsed, row.method, kind.byStart ? t.comparisonStart : -1, kind.byLevel ? t.level : 0, t.practice};
}

std::vector<Trial> trialsOf(const ProgressKey& key, const std::vector<Trial>& valid, const std::vector<Trial>& practice,
                            const PlanRun& run)
{
    std::vector<Trial> out;
    for (const Trial& t : key.practice ? practice : valid)
        if (run.holds(t) && progressKey(t, key.practice) == key)
            out.push_back(t);
    return out;
}

std::vector<std::size_t> trialsLeft(const std::vector<PlannedCondition>& plan, const std::vector<PlannedTrial>& order,
                                    const std::vector<Trial>& valid, const std::vector<Trial>& practice,
                                    const PlanRun& run)
{
    std::vector<Condition> conditions;
    conditions.reserve(plan.size());
    for (const auto& c : plan)
        conditions.push_back(plannedCondition(c));
    return trialsLeft(plan, conditions, order, valid, practice, run);
}

std::vector<std::size_t> trialsLeft(const std::vector<PlannedCondition>& plan, const std::vector<Condition>& conditions,
                                    const std::vector<PlannedTrial>& order, const std::vector<Trial>& valid,
                                    const std::vector<Trial>& practice, const PlanRun& run)
{
    // How many trials of each key the file holds for this run, and the adaptive tracks it ends.
    std::map<ProgressKey, int> recorded;
    std::map<ProgressKey, std::vector<Trial>> tracks;
    for (const auto* trials : {&valid, &practice})
        for (const Trial& t : *trials)
            if (run.holds(t)) {
                // The list's address tells practice trials from the others.
                const ProgressKey key = progressKey(t, trials == &practice);
                ++recorded[key];
                if (kindOf(t.method).adaptive)
                    tracks[key].push_back(t);
            }

    std::map<ProgressKey, bool> ended;
    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const PlannedCondition& row = plan[order[i].condition];
        const Condition& parsed = conditions[order[i].condition];
        const ProgressKey key = progressKey(order[i], row, parsed);
        // Each place uses up one recorded trial of its key: with 2 recorded and 3 places, the
        // first two are passed over and the third is left.
        int& done = recorded[key];
        if (done > 0) {
            --done;
            continue;
        }
        if (const ChoiceMethod* unit = choiceMethod(row.method); unit && unit->kind().adaptive) {
            // The track is replayed once per key, at its first place without a recorded trial;
            // later places reuse the result.
            const auto [at, added] = ended.try_emplace(key, false);
            if (added)
                at->second = unit->track(row, order[i], tracks[key])->done();
            if (at->second)
                continue;
        }
        left.push_back(i);
    }
    return left;
}

}  // namespace yabane
