// Constant stimuli: the plan gives the comparison's lengths (levels), each shown repetitions
// times (default 10) in the shuffled order; every trial's level is its place's.

#include "study/methods/cells.h"
#include "study/methods/choice_method.h"

namespace yabane {
namespace {

constexpr PlanColumn kLevels{"levels", CellForm::Levels, 0, kMostLength, "",
                             "比較刺激の長さ（水準）。150;155;160 か 140:180:5",
                             "the comparison's lengths (levels): 150;155;160 or 140:180:5 (from:to:step)"};

// The level is settled when the place is made, so answers change nothing and the track needs no
// replay on resuming.
class FixedLevel final : public ChoiceTrack {
public:
    explicit FixedLevel(std::int32_t level) : level_(level) {}
    std::int32_t level() const override { return level_; }
    bool done() const override { return false; }
    MethodCells answer(std::int32_t, bool) override { return {}; }

private:
    std::int32_t level_;
};

class ConstantStimuli final : public ChoiceMethod {
public:
    // Told apart by level because the places of one condition differ in nothing else.
    MethodKind kind() const override { return {.choice = true, .adaptive = false, .byStart = false, .byLevel = true}; }

    std::vector<const PlanColumn*> columns() const override { return {&kRepetitionsColumn, &kLevels, &kDurationColumn}; }

    void check(PlannedCondition& row, bool repetitionsGiven, const std::string& plan) const override
    {
        // lengthsOf gives an empty list where it reads no levels; places would then make no trials
        // for the row.
        if (lengthsOf(row, kLevels).empty())
            throw PlanError(planLine(plan, row.line) +
                            Words{"method constant には levels が要ります", "method constant needs levels"});
        // The flag is needed because the number alone cannot tell a written 2 from the shared
        // column's default of 2.
        if (!repetitionsGiven)
            row.repetitions = 10;
    }

    std::int64_t mostTrials(const PlannedCondition& row) const override
    {
        // Must equal the size of what places returns: 3 levels at 10 repetitions are 30. A level
        // written twice counts twice in both.
        return std::int64_t(row.repetitions) * std::int64_t(lengthsOf(row, kLevels).size());
    }

    std::vector<PlannedTrial> places(std::size_t condition, const PlannedCondition& row) const override
    {
        std::vector<PlannedTrial> out;
        // The places come out in blocks, one level after another; mixing them is left to the later
        // shuffle.
        for (const std::int32_t level : lengthsOf(row, kLevels))
            for (int r = 0; r < row.repetitions; ++r)
                out.push_back({.condition = condition, .level = level});
        return out;
    }

    std::unique_ptr<ChoiceTrack> track(const PlannedCondition&, const PlannedTrial& place,
                                       const std::vector<Trial>&) const override
    {
        return std::make_unique<FixedLevel>(place.level);
    }

    std::string trackName(const PlannedTrial&) const override { return {}; }

    std::string rule(const PlannedCondition& row) const override
    {
        // A range is recorded expanded: 140:150:5 becomes levels=140;145;150.
        return "levels=" + joinedCell(lengthsOf(row, kLevels)) + " repetitions=" + std::to_string(row.repetitions);
    }

    std::vector<std::string_view> outcomeColumns() const override { return {}; }
};

}  // namespace

const ChoiceMethod& constantStimuli()
{
    // Built at the first call and kept until the program ends, so the pointer choiceMethod hands
    // out stays valid.
    static const ConstantStimuli method;
    return method;
}

}  // namespace yabane
