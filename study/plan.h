#pragma once

// A plan of a session: a CSV in the batch format, a header of option names and one row per
// condition, an empty cell keeping the window's default. An optional column "repetitions" (default
// 2) gives the trials per condition. A row that leaves "comparison-start" empty has its trials
// split evenly between the smaller and the larger start; an odd count's extra trial takes the side
// the seed gives it. All trials are then shuffled with the seed by our own generator and shuffle,
// so the same plan and seed give the same order on every machine and standard library.
//
// Optional columns of the protocol, each checked before anything starts:
//   start-offset     pixels the comparison starts off the test region (default 30, at most 400)
//   start-jitter     each trial's offset is drawn from offset - jitter ... offset + jitter (default
//                    0, at most 400), for the length and the height separately
//   adjust-height    yes (default) or no: with no, the height starts at the region's width and
//                    cannot be changed
//   comparison-side  right (default), left, or balanced: half of each condition's trials per start
//                    on each side
//   position-jitter  device pixels: each trial moves the pair by up to this much in x and y (default 0,
//                    at most 2000)
//   practice         yes: the row's trials are practice, run first in an order of their own
//   method and the forced-choice columns: see plan_methods.h
// Practice trials come first, then the others; the draws for the protocol follow the shuffles, so
// a plan without these columns keeps its order for every seed.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "study/plan_row.h"

namespace yabane {

// Reads and checks every row before anything starts; throws PlanError. The name is the plan's
// file name, for the messages of the protocol's columns.
std::vector<PlannedCondition> readPlan(std::istream& in, const std::string& name = "plan");

// What the plan asks of a browser's device: the rows' that give it (all alike).
DeviceRequirements deviceRequirementsOf(const std::vector<PlannedCondition>& plan);

// The places a row takes in the order.
std::int64_t plannedTrialsOf(const PlannedCondition& condition);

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
