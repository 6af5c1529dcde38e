/*
 * Turns each answer into the next level and logs the levels where the direction turned; done() and
 * estimate() read that log, so answers must arrive in trial order.
 */
#include "study/staircase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace yabane {

Staircase::Staircase(StaircaseRule rule) : rule_(std::move(rule)), level_(rule_.start) {}

bool Staircase::answer(bool comparisonLonger)
{
    const int direction = comparisonLonger ? -1 : +1;
    const bool reversal = direction_ != 0 && direction != direction_;
    if (reversal)
        reversalLevels_.push_back(level_);
    direction_ = direction;
    // The reversal just logged already counts here: with steps 8, 4, 2, 1 a start of 100 goes to
    // 92, then 84, and a first reversal there moves by 4 to 88.
    const std::size_t index = std::min(reversalLevels_.size(), rule_.steps.size() - 1);
    const double weight = direction > 0 ? rule_.upWeight : rule_.downWeight;
    const std::int64_t step =
        weight == 1 ? std::int64_t{rule_.steps[index]}
                    : std::max<std::int64_t>(1, std::llround(double(rule_.steps[index]) * weight));
    // Summed in 64 bits, so that a step past the int32 range is clamped instead of overflowing.
    const std::int64_t next = std::int64_t(level_) + std::int64_t(direction) * step;
    level_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, std::numeric_limits<std::int32_t>::min(),
                                                                std::numeric_limits<std::int32_t>::max()));
    return reversal;
}

std::optional<double> Staircase::estimate() const
{
    const auto k = static_cast<std::size_t>(rule_.averageLast);
    if (k == 0 || reversalLevels_.size() < k)
        return std::nullopt;
    double sum = 0;
    for (auto it = reversalLevels_.end() - std::ptrdiff_t(k); it != reversalLevels_.end(); ++it)
        sum += *it;
    return sum / double(k);
}

}  // namespace yabane
