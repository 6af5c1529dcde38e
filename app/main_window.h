#pragma once

// The one window: every parameter field, the two stimulus images, the buttons and radio groups,
// and the wiring of their events to the drawing and saving routines.
//
// Handlers do not catch. Every event reaches its handler through runHandler(), the event
// boundary: it catches whatever the handler throws, shows the message once through the
// ErrorReporter, and lets the images repaint. Handlers run one another directly (a spin editor's
// change inside the comparison preset, for one), so an error anywhere ends the whole event.

#include <QWidget>

#include "app/error_reporter.h"
#include "app/ui_main_window.h"
#include "app/window_parameters.h"
#include "stimulus/canvas.h"

// Told of the draws that make a trial: a test draw that ran to its end starts one, and each change
// of the comparison's size outside a test draw's preset is a step of the adjustment.
class DrawListener {
public:
    virtual ~DrawListener() = default;
    virtual void testDrawn() = 0;
    virtual void comparisonChanged() = 0;
};

class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(ErrorReporter& reporter, QWidget* parent = nullptr);

    // The create event: runs FormCreate through the event boundary. Call once all controls exist
    // and before the window is shown.
    void create();

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void RadioGroup1Click();
    void RadioGroup3Click();
    void SpinEdit1Change();
    void SpinEdit2Change();

    void setDrawListener(DrawListener* listener) { listener_ = listener; }
    // A click on the draw button, through the event boundary.
    void drawTest() { runHandler(&TForm1::Button1Click); }
    // Sets the fields, the figure kind and the start as a planned trial gives them, without running
    // their change events, then runs one test draw through the event boundary.
    void presentCondition(const std::array<QString, yabane::kIntegerFields.size()>& texts, int figureKind,
                          int comparisonStart);
    const yabane::StimulusParameters& parameters() const { return parameters_; }
    ErrorReporter& reporter() const { return reporter_; }

    const yabane::Canvas& testImage() const { return test_; }
    const yabane::Canvas& comparisonImage() const { return comparison_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runHandler(void (TForm1::*handler)());
    void connectEvents();
    void fitLabelsToCaptions();
    void nameForAssistiveTechnology();
    WindowControls setUpForm();
    WindowControls controls();

    ErrorReporter& reporter_;
    yabane::Canvas test_;
    yabane::Canvas comparison_;
    WindowParameters parameters_;
    bool reporting_ = false;   // a message box is open
    bool presetting_ = false;  // inside a test draw
    DrawListener* listener_ = nullptr;
};
