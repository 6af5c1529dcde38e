/*
 * Works out what remains of a planned session by setting recorded trials against planned ones.
 * PlanRun::holds() picks the trials of the run, and trialsLeft() crosses planned trials off
 * against them. recordedSeed() and changedContent() look up the seed and the plan's hash last
 * recorded for a participant.
 */
#include "measurement/plan_progress.h"

#include <map>
#include <tuple>
#include <utility>

#include "stimulus/integer_conversion.h"
#include "stimulus/vocabulary.h"

namespace yabane {

Condition plannedCondition(const PlannedCondition& condition)
{
    Condition c;
    for (std::size_t i = 0; i < kIntegerFields.size(); ++i) {
        const auto& cell = condition.fields[i];
        // The default text goes through the same parser as a cell, so a planned condition can
        // equal a recorded one.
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

bool PlanRun::holds(const Trial& t) const
{
    // A trial recorded without a hash is accepted on the other three values.
    return t.participant == participant && t.plan == name && t.seed == seed &&
           (t.planSha256.empty() || t.planSha256 == sha256);
}

std::string changedContent(const std::vector<Trial>& valid, const std::string& participant, const std::string& plan,
                           const std::string& sha256)
{
    std::string last;
    for (const Trial& t : valid)
        if (t.participant == participant && t.plan == plan && !t.planSha256.empty())
            last = t.planSha256;
    // Empty both when the last recorded hash matches and when none was recorded; otherwise the old
    // hash is returned.
    return last == sha256 ? std::string() : last;
}

std::vector<std::size_t> trialsLeft(const std::vector<PlannedCondition>& plan, const std::vector<PlannedTrial>& order,
                                    const std::vector<Trial>& valid, const std::vector<Trial>& practice,
                                    const PlanRun& run)
{
    // How many trials of each condition, start and kind (practice or not) the file holds for this run.
    std::map<std::tuple<Condition, int, bool>, int> recorded;
    // Goes over addresses, not copies, because the comparison with &practice is what marks a trial
    // as practice.
    for (const auto* trials : {&valid, &practice})
        for (const Trial& t : *trials)
            if (run.holds(t))
                ++recorded[{t.condition, t.comparisonStart, trials == &practice}];

    // Parsed once per condition, at the positions that PlannedTrial::condition refers to.
    std::vector<Condition> conditions;
    conditions.reserve(plan.size());
    for (const auto& c : plan)
        conditions.push_back(plannedCondition(c));

    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // A reference, so each match uses up one recorded trial. With three planned alike and two
        // recorded, the first two are crossed off and the third is left.
        int& done = recorded[{conditions[order[i].condition], order[i].comparisonStart, order[i].practice}];
        if (done > 0)
            --done;
        else
            left.push_back(i);
    }
    return left;
}

}  // namespace yabane
