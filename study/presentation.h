#pragma once

// A planned trial as the windows draw and show it, and where and how it is shown.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "results/trial.h"
#include "stimulus/parameters.h"
#include "stimulus/vocabulary.h"

namespace yabane {

// The gap between the test image and the comparison in the participant's view, device pixels.
inline constexpr int kPairGap = 24;

// Where and how a trial is shown, as its plan gives it.
struct TrialPlacement {
    bool practice = false;
    bool comparisonLeft = false;
    std::int32_t offsetX = 0, offsetY = 0;
    // A forced-choice trial: its method, the comparison's length shown, and the staircase's id.
    Method method = Method::Adjustment;
    std::optional<std::int32_t> level;
    std::string staircase;
    int durationMs = 0;
    std::string rule;        // as Trial::rule
    std::string exclusions;  // as Trial::exclusions
    friend bool operator==(const TrialPlacement&, const TrialPlacement&) = default;
};

// A planned trial as the windows show it: every field's text (the default where the plan leaves
// the cell empty), the figure kind and the comparison's start; where the plan says so, the
// comparison's start size instead of the window's preset; and in the participant's view the
// comparison's side and the pair's move.
struct Presentation {
    std::array<std::string, kIntegerFields.size()> texts;
    int figureKind = fkInward;
    int comparisonStart = csSmaller;
    std::optional<std::int32_t> startLength, startHeight;  // none: as the preset puts it
    bool adjustHeight = true;
    TrialPlacement placement;
    // A forced choice (placement.method): the two figures for this long (0: until the answer),
    // the comparison at placement.level, its height the region's width; position is its place in
    // the plan's order.
    int durationMs = 0;
    std::size_t position = 0;
    friend bool operator==(const Presentation&, const Presentation&) = default;
};

// Where the comparison stands and what the keys may do in one trial.
struct TrialLayout {
    bool comparisonLeft = false;
    int offsetX = 0, offsetY = 0;  // device pixels
    bool adjustHeight = true;
    bool choice = false;  // a forced choice: answered, not adjusted
    int durationMs = 0;   // the pair's time on screen; 0 until the answer
    friend bool operator==(const TrialLayout&, const TrialLayout&) = default;
};

// The trial's layout for the participant's view, the one place a presentation becomes it (the
// window's run and the windowless study alike).
inline TrialLayout layoutOf(const Presentation& p)
{
    return {p.placement.comparisonLeft, p.placement.offsetX, p.placement.offsetY, p.adjustHeight,
            isForcedChoice(p.placement.method), p.durationMs};
}

// A planned trial's own start sizes, set after its test draw as part of its preset (the caller
// marks the preset, so that they count as no step): the one place the rule lives.
inline void presetStartSizes(const Presentation* p, StimulusParameters& parameters)
{
    if (p && p->startLength)
        parameters.setComparisonLength(*p->startLength);
    if (p && p->startHeight)
        parameters.setComparisonHeight(*p->startHeight);
}

}  // namespace yabane
