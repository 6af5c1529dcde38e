#pragma once

// How far a planned session has come, as the measuring window and the participant's break screen
// say it. A plan of fixed trials knows its total; a staircase or QUEST row runs as many trials as
// its rule takes, so with one the count is of the trials done, and what is left is a most: the
// fixed trials left and each running track's most.

#include <cstddef>
#include <cstdint>

#include "base/language.h"

namespace yabane {

struct PlanCount {
    std::size_t practiceLeft = 0;
    std::size_t practiceDone = 0;  // the plan's practice trials recorded
    std::size_t done = 0;   // the plan's trials recorded, practice left out
    std::size_t left = 0;   // still to run, practice left out: exact, or a most when adaptive
    std::size_t total = 0;  // the plan's places, practice left out
    bool adaptive = false;  // a staircase or QUEST row
    std::uint64_t seed = 0;
};

// "試行 7 / 40　残り 34（シード 3）", "試行 29　残り 最大 53（シード 3）", "練習 残り 2　本試行 16（シード 3）",
// "計画の 87 試行をすべて記録しました（シード 3）".
Words progressWords(const PlanCount& count);

// The break screen: "休憩", the trials done and what is left, and how to go on.
Words breakWords(const PlanCount& count);

}  // namespace yabane
