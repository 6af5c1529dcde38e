/*
 * Makes a track's rule from a plan row and replays recorded answers into a new track. Nothing is
 * kept between calls, so the rule and the order of the trials alone decide the state returned.
 */
#include "measurement/forced_choice.h"

#include <algorithm>
#include <limits>

#include "stimulus/vocabulary.h"

namespace yabane {

StaircaseRule staircaseRule(const PlannedCondition& row, std::int32_t regionLength, int comparisonStart)
{
    // Worked out in 64 bits so the sum cannot overflow before the clamp. Length 200 and offset 40
    // give 240 for csLarger and 160 for any other start.
    const std::int64_t start =
        std::int64_t{regionLength} + (comparisonStart == csLarger ? 1 : -1) * std::int64_t{row.startOffset};
    StaircaseRule rule;
    rule.start = static_cast<std::int32_t>(std::clamp<std::int64_t>(start, std::numeric_limits<std::int32_t>::min(),
                                                                    std::numeric_limits<std::int32_t>::max()));
    rule.steps = row.forcedChoice.steps;
    rule.reversals = row.forcedChoice.reversals;
    rule.averageLast = row.forcedChoice.averageLast;
    return rule;
}

QuestRule questRule(const PlannedCondition& row, std::int32_t regionLength)
{
    const ForcedChoice& f = row.forcedChoice;
    return {double(regionLength), f.priorSd, f.slopeSd, f.lapse, f.trials};
}

Staircase staircaseAfter(const StaircaseRule& rule, const std::vector<Trial>& answered)
{
    Staircase staircase(rule);
    for (const Trial& t : answered)
        if (t.comparisonLonger)
            staircase.answer(*t.comparisonLonger);
    return staircase;
}

Quest questAfter(const QuestRule& rule, const std::vector<Trial>& answered)
{
    Quest quest(rule);
    // QUEST is given the level with each answer, so a trial lacking either is passed over; a
    // staircase needs the answer alone.
    for (const Trial& t : answered)
        if (t.comparisonLonger && t.level)
            quest.answer(*t.level, *t.comparisonLonger);
    return quest;
}

}  // namespace yabane
