#pragma once

// The one event boundary of the windows. Every handler of every window runs through it: whatever
// the handler throws is caught here and shown once in a message box (the system's message with the
// box's full stop, the cause as its details), whatever was already done stays, and the rest of the
// handler is skipped. While a box is open, nothing runs through the boundary: a held spin button's
// repeat or a queued event reaching the box's own event loop would otherwise open a box on top of
// the box, so one failing chain of events shows one box.

#include <functional>

#include "app/error_reporter.h"

class QWidget;

class EventBoundary {
public:
    explicit EventBoundary(ErrorReporter& reporter) : reporter_(reporter) {}

    // Runs the action, then settle (told whether the action failed) before any box opens. Returns
    // whether the action ran to its end; false without running anything while a box is open.
    bool run(QWidget* parent, const std::function<void()>& action, const std::function<void(bool failed)>& settle = {});

private:
    ErrorReporter& reporter_;
    bool reporting_ = false;  // a box is open
};
