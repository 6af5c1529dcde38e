/*
 * Rebuilds a condition's adaptive track from nothing on each call: the rule comes from the plan's
 * row, then the earlier answers are fed to it one by one. The caller must pass only the trials of
 * this condition and start, because nothing here filters them by either.
 */
#include "study/forced_choice.h"

#include <algorithm>
#include <limits>

#include "stimulus/vocabulary.h"
#include "study/plan_progress.h"

namespace yabane {

namespace {

StaircaseRule staircaseRule(const PlannedCondition& row, std::int32_t regionLength, int comparisonStart)
{
    // Summed in 64 bits so that the sum cannot overflow before the clamp. With a region of 200 and
    // an offset of 40, csLarger starts at 240 and the other start at 160.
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

}  // namespace

Track trackAfter(const PlannedCondition& row, int comparisonStart, const std::vector<Trial>& answered)
{
    const std::int32_t region = plannedCondition(row).field(IntegerField::RegionLength);
    Track track;
    switch (row.method) {
    case Method::Staircase:
        track.staircase.emplace(staircaseRule(row, region, comparisonStart));
        for (const Trial& t : answered)
            if (t.comparisonLonger)
                track.staircase->answer(*t.comparisonLonger);
        break;
    case Method::Quest: {
        const ForcedChoice& f = row.forcedChoice;
        track.quest.emplace(QuestRule{double(region), f.priorSd, f.slopeSd, f.lapse, f.trials});
        // QUEST needs the level each answer was given at, so a trial lacking either is skipped;
        // the staircase above is fed the answer alone.
        for (const Trial& t : answered)
            if (t.comparisonLonger && t.level)
                track.quest->answer(*t.level, *t.comparisonLonger);
        break;
    }
    case Method::Adjustment:
    case Method::Constant:
        break;  // no track: the plan gives every level
    }
    return track;
}

}  // namespace yabane
