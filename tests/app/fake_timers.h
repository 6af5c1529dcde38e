#pragma once

// The windows' timers as a test holds them: each runs until the test ends it.

#include <map>

#include "app/timers.h"

struct FakeTimers : Timers {
    void start(Kind kind, int milliseconds) override { running[kind] = milliseconds; }
    void stop(Kind kind) override { running.erase(kind); }
    // Ends the timer of that kind as if its time had passed; false when none runs.
    bool elapse(Kind kind)
    {
        if (!running.erase(kind))
            return false;
        timedOut(kind);
        return true;
    }
    std::map<Kind, int> running;  // each kind's milliseconds
};
