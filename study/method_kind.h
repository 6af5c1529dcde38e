#pragma once

// What kind of procedure a method is. Each forced-choice method's unit gives its own
// (study/methods/); adjustment's is here.

#include "results/trial.h"

namespace yabane {

struct MethodKind {
    bool choice = false;    // answered (which looks longer), not adjusted
    bool adaptive = false;  // tracks: as many trials as the rule takes, each level from the answers before
    bool byStart = false;   // its trials are told apart by their start (adjustment's, a staircase's two tracks)
    bool byLevel = false;   // by the level shown (constant stimuli)
};

inline constexpr MethodKind kAdjustmentKind{.choice = false, .adaptive = false, .byStart = true, .byLevel = false};

MethodKind kindOf(Method method);

}  // namespace yabane
