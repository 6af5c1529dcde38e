#pragma once

// What the main window tells the window that measures: the draws that make a trial.

namespace yabane {
struct Presentation;
}

// Told of the draws that make a trial.
class StimulusListener {
public:
    virtual ~StimulusListener() = default;
    // A test draw ran to its end: a trial starts. presentation: the planned trial it drew; none for
    // a draw of the experimenter's own (the draw button, the start-up draw).
    virtual void testDrawn(const yabane::Presentation* presentation) = 0;
    // The comparison's size changed outside a test draw's preset: a step of the adjustment.
    virtual void comparisonStepped() = 0;
    // A repaint of the main window reached the window system.
    virtual void frameShown() = 0;
    // A handler of the main window has ended and its images may have changed (a draw, a step, a
    // draw that failed half way).
    virtual void imagesChanged() = 0;
};
