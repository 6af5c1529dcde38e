#pragma once

// A plan of a session: a CSV in the batch format, a header of option names and one row per
// condition, an empty cell keeping the window's default. An optional column "repetitions" (default
// 2) gives the trials per condition. A row that leaves "comparison-start" empty has its trials
// split evenly between the smaller and the larger start; an odd count's extra trial takes the side
// the seed gives it. All trials are then shuffled with the seed by our own generator and shuffle,
// so the same plan and seed give the same order on every machine and standard library.

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "stimulus/parameters.h"

namespace yabane {

// A row that does not parse; the message names its line.
class PlanError : public Error {
public:
    using Error::Error;
};

struct PlannedCondition {
    int line = 0;                                                          // in the plan file
    std::array<std::optional<std::string>, kIntegerFields.size()> fields;  // unset: the default text
    int figureKind = fkInward;
    std::optional<int> comparisonStart;  // unset: both, split
    int repetitions = 2;
};

struct PlannedTrial {
    std::size_t condition = 0;  // index into the plan's conditions
    int comparisonStart = csSmaller;
};

// Reads and checks every row before anything starts; throws PlanError.
std::vector<PlannedCondition> readPlan(std::istream& in);

// The trials of the plan in their order for the seed.
std::vector<PlannedTrial> trialOrder(const std::vector<PlannedCondition>& plan, std::uint64_t seed);

// SplitMix64: a small generator whose every output is fixed by the seed.
class PlanRandom {
public:
    explicit PlanRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform in 0 ... bound - 1 (bound > 0), by rejection, so without bias.
    std::uint64_t below(std::uint64_t bound);

private:
    std::uint64_t state_;
};

}  // namespace yabane
