#pragma once

// A parameter set wired like the window: a write that changes a comparison spin text redraws the
// comparison at once, inside the write. Counts the comparison draws.

#include "stimulus/canvas.h"
#include "stimulus/comparison_stimulus.h"
#include "stimulus/finned_stimulus.h"
#include "stimulus/parameters.h"

namespace yabane::testing {

class CountingObserver : public DrawObserver {
public:
    void region(const RegionRecord&) override { ++regions; }
    int regions = 0;
};

struct Session {
    PlainParameters parameters;
    Canvas test;
    Canvas comparison;
    CountingObserver comparisonDraws;

    // pendingLimit 1: every shape painted at once, the plain painting deferred painting must equal.
    explicit Session(std::size_t pendingLimit = PendingShapes::kLimit) : test(pendingLimit), comparison(pendingLimit)
    {
        parameters.setComparisonChangeHandler(
            [this] { drawComparisonStimulus(parameters, comparison, &comparisonDraws); });
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // What a click on the draw button runs.
    void clickDraw() { drawFinnedStimulus(parameters, test, comparison, nullptr, &comparisonDraws); }
    void set(IntegerField field, std::string text) { parameters.setText(field, std::move(text)); }
};

}  // namespace yabane::testing
