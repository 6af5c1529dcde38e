#pragma once

// What kind of procedure each method is, in one switch, so that a method added to the vocabulary
// is a compiler warning (-Wswitch) here, and nowhere else needs a list of methods for these.

#include "results/trial.h"

namespace yabane {

struct MethodKind {
    bool choice = false;    // answered (which looks longer), not adjusted
    bool adaptive = false;  // tracks: as many trials as the rule takes, each level from the answers before
    bool byStart = false;   // its trials are told apart by their start (adjustment's, a staircase's two tracks)
    bool byLevel = false;   // by the level shown (constant stimuli)
};

constexpr MethodKind kindOf(Method method)
{
    switch (method) {
    case Method::Adjustment:
        return {.choice = false, .adaptive = false, .byStart = true, .byLevel = false};
    case Method::Constant:
        return {.choice = true, .adaptive = false, .byStart = false, .byLevel = true};
    case Method::Staircase:
        return {.choice = true, .adaptive = true, .byStart = true, .byLevel = false};
    case Method::Quest:
        return {.choice = true, .adaptive = true, .byStart = false, .byLevel = false};
    }
    return {};
}

}  // namespace yabane
