#pragma once

// A plan's rows as they are read and checked: a condition's row (its fields, protocol and method
// columns, exclusions and device requirements), a place in the order, and the messages that point
// into the plan. The methods' units (study/methods/) read their columns into these; the plan
// (study/plan.h) reads rows and orders them: both stand on this, neither on the other.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "results/trial.h"
#include "stimulus/parameters.h"

namespace yabane {

// A row that does not parse; the message names its line.
class PlanError : public Error {
public:
    using Error::Error;
};

enum class ComparisonSide { Right, Left, Balanced };

// The columns of some methods only, as a row gives them. Each method's own columns are declared by
// its unit (study/methods/plan_column.h), which reads the row's values through them.
struct ForcedChoice {
    std::int32_t durationMs = 0;     // 0: until the answer
    std::vector<std::string> given;  // the columns of some methods only this row fills, for the check
    // The cells of the units' own columns, checked by the row's method's unit once it is known.
    std::vector<std::pair<std::string, std::string>> cells;
};

// What a plan asks of a browser's device: a refresh within a range (the columns refresh-min and
// refresh-max, Hz), and whether a touch-only device (no keyboard or mouse) may take part
// (touch-only: yes; no, the default, turns it away). The same in every row that gives them.
struct DeviceRequirements {
    std::optional<double> refreshMinHz{}, refreshMaxHz{};
    bool touchOnlyAllowed = false;
    friend bool operator==(const DeviceRequirements&, const DeviceRequirements&) = default;
};

struct PlannedCondition {
    int line = 0;                                                          // in the plan file
    std::array<std::optional<std::string>, kIntegerFields.size()> fields;  // unset: the default text
    int figureKind = fkInward;
    std::optional<int> comparisonStart;  // unset: both, split
    int repetitions = 2;
    std::int32_t startOffset = 30;
    std::int32_t startJitter = 0;
    bool adjustHeight = true;
    ComparisonSide side = ComparisonSide::Right;
    std::int32_t positionJitter = 0;
    bool practice = false;
    Method method = Method::Adjustment;
    ForcedChoice forcedChoice;

    // The study's exclusions, declared in advance and the same in every row that gives them: the
    // columns rt-min, rt-max, outlier-mad, exclude-poor-fits and exclude-focus-lost as
    // "rt-min=150 rt-max=3000 outlier-mad=3 exclude-poor-fits=yes exclude-focus-lost=yes" (those
    // given, in that order), recorded with every trial for yabane-report (analysis/exclusions.h).
    // Empty where the plan declares none.
    std::string exclusions;
    // What the row asks of a browser's device; given: the columns the row fills.
    DeviceRequirements device;
    bool deviceGiven = false;

    // Whether the comparison starts as the window's preset puts it (30 off, height adjustable).
    bool presetStart() const { return startOffset == 30 && startJitter == 0 && adjustHeight; }
};

// A place in the plan's order. A staircase's trials (from below: the smaller start; from above:
// the larger) each take the next of its places, and the places after it ends are passed over.
struct PlannedTrial {
    std::size_t condition = 0;  // index into the plan's conditions
    int comparisonStart = csSmaller;
    std::int32_t level = 0;  // constant stimuli: the comparison's length
    bool practice = false;
    bool comparisonLeft = false;     // the comparison on the left of the test figure
    std::int32_t lengthOffset = 30;  // how far the comparison starts off, in pixels
    std::int32_t heightOffset = 30;
    std::int32_t offsetX = 0, offsetY = 0;  // the pair's move on the screen, device pixels
};

// The most trials a plan may have, all rows together.
inline constexpr std::int64_t kMaxPlannedTrials = 1'000'000;

// "計画ファイル plan.csv 3 行目: ", "plan.csv line 3: ": where a plan's message points.
Words planLine(const std::string& name, int line);

// "計画ファイル plan.csv 3 行目: start-jitter は 0 以上の整数です": a column's cell breaks its rule.
PlanError columnError(const std::string& name, int line, const std::string& column, const Words& rule);

// The condition a row describes, its fields' texts parsed (a default where the row leaves one
// empty). Throws ConversionError for a text that does not parse.
Condition plannedCondition(const PlannedCondition& condition);

}  // namespace yabane
