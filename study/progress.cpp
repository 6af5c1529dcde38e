/*
 * Puts a PlanCount into Japanese and English words for the measuring window and the break screen.
 * With an adaptive row, what is left is worded as a most and no total is given once practice is
 * over.
 */
#include "study/progress.h"

#include <string>

namespace yabane {
namespace {

std::string n(std::size_t v)
{
    return std::to_string(v);
}

}  // namespace

Words progressWords(const PlanCount& c)
{
    const std::string seed = std::to_string(c.seed);
    // Tested before left == 0, so that a plan with just practice still to run is not announced as
    // finished.
    if (c.practiceLeft > 0) {
        const std::string most = c.adaptive ? "最大 " : "";
        return {"練習 残り " + n(c.practiceLeft) + "\u3000本試行 " + most + n(c.done + c.left) + "（シード " + seed +
                    "）",
                "Practice: " + n(c.practiceLeft) + " left  Trials: " + (c.adaptive ? "at most " : "") +
                    n(c.done + c.left) + " (seed " + seed + ")"};
    }
    // Tested before adaptive: with nothing left the number done is exact for either kind of plan.
    if (c.left == 0)
        return {"計画の " + n(c.done) + " 試行をすべて記録しました（シード " + seed + "）",
                "All " + n(c.done) + " trials of the plan are recorded (seed " + seed + ")"};
    if (c.adaptive)
        return {"試行 " + n(c.done + 1) + "\u3000残り 最大 " + n(c.left) + "（シード " + seed + "）",
                "Trial " + n(c.done + 1) + "  at most " + n(c.left) + " left (seed " + seed + ")"};
    // The number is that of the next trial: done 6, left 34 and total 40 give "Trial 7 / 40  34
    // left".
    return {"試行 " + n(c.done + 1) + " / " + n(c.total) + "\u3000残り " + n(c.left) + "（シード " + seed + "）",
            "Trial " + n(c.done + 1) + " / " + n(c.total) + "  " + n(c.left) + " left (seed " + seed + ")"};
}

Words breakWords(const PlanCount& c)
{
    if (c.adaptive)
        return {
            "休憩\n\n" + n(c.done) + " 試行が終わりました（残り 最大 " + n(c.left) + "）。\n\nSpace キーで続けます。",
            "Break\n\n" + n(c.done) + " trials are done (at most " + n(c.left) + " to go).\n\nPress Space to go on."};
    return {"休憩\n\n" + n(c.done) + " / " + n(c.total) + " 試行が終わりました。\n\nSpace キーで続けます。",
            "Break\n\n" + n(c.done) + " of " + n(c.total) + " trials are done.\n\nPress Space to go on."};
}

}  // namespace yabane
