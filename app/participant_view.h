#pragma once

// The participant's view: a full-screen window without decoration or cursor that shows only the
// two stimuli, side by side with the main window's 24 pixel gap, centred on the screen, each
// canvas pixel on exactly one device pixel, on a uniform grey.
//
// Keys: left and right shorten and lengthen the comparison by one pixel, up and down change its
// height; holding a key repeats as the spin buttons do (first repeat after 400 ms, then every
// 100 ms). Every step is handed to the step action, which takes it through the comparison spin
// editors' own change path, so the pictures shown are exactly those the window draws and records. Enter or Space
// records the trial, Escape leaves the view without recording.
//
// blankThenShow() shows the grey alone for an interval, then the stimuli; keys other than Escape
// do nothing while the screen is blank. Once the window system has the first frame of a trial,
// shown() is called.

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace yabane {
class Canvas;
}

struct ParticipantViewActions {
    std::function<void(int lengthSteps, int heightSteps)> step;
    std::function<void()> record;
    std::function<void()> shown;
    std::function<void()> left;  // the view was left with Escape or closed
};

class ParticipantView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 24;

    ParticipantView(const yabane::Canvas& test, const yabane::Canvas& comparison, ParticipantViewActions actions);

    // The grey around the stimuli; the view repaints with it.
    void setBackground(QColor grey);
    // Full screen on the given screen.
    void present(QScreen* screen);
    void blankThenShow(int milliseconds);
    bool blank() const { return blank_; }
    // Where the test image's top-left pixel lies, in device pixels from the window's corner.
    QPoint pictureOffset() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void step();

    const yabane::Canvas& test_;
    const yabane::Canvas& comparison_;
    ParticipantViewActions actions_;
    QColor background_;
    bool blank_ = true;
    bool awaitingFrame_ = false;
    bool leaving_ = false;
    QTimer blankTimer_;
    QTimer repeat_;
    int heldLength_ = 0, heldHeight_ = 0;  // the steps of the key held, none when none is
};
