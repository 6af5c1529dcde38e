#pragma once

// The one window: every parameter field, the two stimulus images, the buttons and radio groups,
// and the wiring of their events to the drawing and saving routines. The designed controls are
// its own; other windows reach it through StimulusPort.
//
// Handlers do not catch. Every event reaches its handler through the event boundary, which shows
// whatever the handler throws once, after which the images repaint. Handlers run one another
// directly (a spin editor's change inside the comparison preset, for one), so an error anywhere
// ends the whole event.

#include <QWidget>
#include <memory>

#include "app/event_boundary.h"
#include "app/stimulus_port.h"
#include "app/window_parameters.h"
#include "stimulus/canvas.h"

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget, public StimulusPort {
    Q_OBJECT
public:
    // boundary: the one every window's handlers run through, made by the program's entry.
    explicit TForm1(EventBoundary& boundary, QWidget* parent = nullptr);
    ~TForm1() override;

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

    // The port.
    void presentCondition(const yabane::Presentation& presentation) override;
    void drawTest() override { runHandler(&TForm1::Button1Click); }
    void stepComparison(int lengthSteps, int heightSteps) override;
    const yabane::Canvas& testImage() const override { return test_; }
    const yabane::Canvas& comparisonImage() const override { return comparison_; }
    const yabane::StimulusParameters& parameters() const override { return parameters_; }
    QWidget& window() override { return *this; }
    void setListener(StimulusListener* listener) override { listener_ = listener; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void runHandler(void (TForm1::*handler)());
    void runHandler(const std::function<void()>& handler);
    void testDraw(const yabane::Presentation* presentation);
    void connectEvents();
    void fitLabelsToCaptions();
    void nameForAssistiveTechnology();
    WindowControls setUpForm();
    WindowControls controls();

    std::unique_ptr<Ui::TForm1> ui_;
    EventBoundary& boundary_;
    yabane::Canvas test_;
    yabane::Canvas comparison_;
    WindowParameters parameters_;
    bool presetting_ = false;  // inside a test draw: the spin editors' changes are its preset, not steps
    StimulusListener* listener_ = nullptr;
};
