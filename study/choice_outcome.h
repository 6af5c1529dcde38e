#pragma once

#include <optional>

namespace yabane {

// What a forced-choice answer makes of its track, recorded with it.
struct ChoiceOutcome {
    std::optional<bool> reversal;
    std::optional<double> staircaseEstimate, questMean, questSd;
};

}  // namespace yabane
