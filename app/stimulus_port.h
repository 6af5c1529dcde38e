#pragma once

// What the other windows may use of the main window, and what it tells them. The main window's
// controls stay its own: a planned trial is shown, the comparison stepped and a test draw run only
// through this port, each through the main window's own change path and event boundary.

#include "app/stimulus_listener.h"
#include "study/presentation.h"

class QWidget;
namespace yabane {
class Canvas;
class StimulusParameters;
}  // namespace yabane

class StimulusPort {
public:
    virtual ~StimulusPort() = default;

    // Sets the fields, the figure kind and the start as given, without their change events, then
    // runs one test draw through the event boundary.
    virtual void presentCondition(const yabane::Presentation& presentation) = 0;
    // A click on the draw button.
    virtual void drawTest() = 0;
    // Steps the comparison's length and height as the spin editors' buttons do, each step through
    // their change path (a step redraws the comparison and counts as a step of the trial).
    virtual void stepComparison(int lengthSteps, int heightSteps) = 0;

    virtual const yabane::Canvas& testImage() const = 0;
    virtual const yabane::Canvas& comparisonImage() const = 0;
    // The fields as the draws read them.
    virtual const yabane::StimulusParameters& parameters() const = 0;
    // The main window itself: its screen, font and palette, and the place of shortcuts that act in it.
    virtual QWidget& window() = 0;

    virtual void setListener(StimulusListener* listener) = 0;
};
