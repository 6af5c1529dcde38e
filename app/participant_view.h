#pragma once

// The participant's view: a full-screen window without decoration or cursor that shows only the
// two stimuli, side by side with the main window's 24 pixel gap, centred on the screen (moved by
// the trial's offset), each canvas pixel on exactly one device pixel. Everything around them is the
// surround: white by default, the canvases' own background, so no edge of a canvas can be seen.
//
// Screens, one at a time, each in the surround with large text:
//   instructions  Space begins
//   blank         the surround alone for the blank interval, then the trial; keys do nothing
//   trial         left and right shorten and lengthen the comparison by one pixel (with Shift by
//                 five, as five steps), up and down change its height where the trial allows it;
//                 a held key repeats as the spin buttons do (400 ms, then every 100 ms). Every step
//                 is handed to the step action, which takes it through the spin editors' change
//                 path. Enter or Space records.
//   choice        a forced-choice trial: the pair for its duration (0: until the answer), then the
//                 surround alone, with the question below; Left or Right answers which side's
//                 figure looks longer, other keys do nothing. A pause shows the pair again after
//                 the blank, its duration anew.
//   break         "休憩" and the progress; Space goes on
//   end           "終了しました。ありがとうございました。" until Escape
//   pause         Escape on any other screen: "中断しますか？ Esc: 中断 / Space: 続ける"; a second
//                 Escape leaves, Space goes back to the screen as it was
// Once the window system has a trial's first frame, shown() is called; the time a trial spent
// paused is handed to paused().
//
// The window's title names the screen it shows, for the experimenter's window list and for a
// script driving a session: "参加者画面 — 試行 N" from the N-th trial's first frame in this view
// on (a trial before it is "空白"), else "説明", "空白", "休憩", "終了" or "中断".

#include <QColor>
#include <QElapsedTimer>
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
    std::function<void()> begin;                        // Space on the instructions or a break
    std::function<void(double seconds)> paused;         // a trial's time on the pause screen
    std::function<void()> left;                         // the view was left with Escape or closed
    std::function<void(bool comparisonLonger)> choose;  // a forced choice's answer
};

// Where the comparison stands and what the keys may do in one trial.
struct TrialLayout {
    bool comparisonLeft = false;
    int offsetX = 0, offsetY = 0;  // device pixels
    bool adjustHeight = true;
    bool choice = false;  // a forced choice: answered, not adjusted
    int durationMs = 0;   // the pair's time on screen; 0 until the answer
};

class ParticipantView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 24;
    enum class Screen { Instructions, Blank, Trial, Break, End, Pause };

    ParticipantView(const yabane::Canvas& test, const yabane::Canvas& comparison, ParticipantViewActions actions);

    // The colour around the stimuli; the view repaints with it.
    void setSurround(QColor colour);
    // Full screen on the given screen.
    void present(QScreen* screen);

    void showInstructions(const QString& text);
    void blankThenShow(int milliseconds, const TrialLayout& layout = {});
    void showBreak(const QString& text);
    void showEnd();

    Screen current() const { return screen_; }
    // Whether the pair is off the screen: another screen, a trial before its first frame, or a
    // forced choice's after its duration.
    bool blank() const { return screen_ != Screen::Trial || awaitingFrame_ || hidden_; }
    // A forced choice's first frame is out: Left and Right answer from now on.
    bool awaitingAnswer() const { return screen_ == Screen::Trial && layout_.choice && !awaitingFrame_; }
    QString text() const;  // the text on screen, if any
    // Where the test image's and the comparison's top-left pixels lie, in device pixels from the
    // window's corner.
    QPoint pictureOffset() const;
    QPoint comparisonOffset() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showText(Screen screen, const QString& text);
    void nameScreen();
    void step();
    void choose(int key);
    void stopHolding();
    void pause();
    void resume();
    QPoint pairOffset() const;

    const yabane::Canvas& test_;
    const yabane::Canvas& comparison_;
    ParticipantViewActions actions_;
    QColor surround_{255, 255, 255};
    Screen screen_ = Screen::Blank;
    Screen beforePause_ = Screen::Blank;
    QString text_, beforePauseText_;
    TrialLayout layout_;
    int blankMs_ = 0;
    bool awaitingFrame_ = false;
    QTimer blankTimer_;
    QTimer durationTimer_;
    bool hidden_ = false;  // a forced choice's pair after its duration
    QTimer repeat_;
    QElapsedTimer pausedFor_;
    int heldLength_ = 0, heldHeight_ = 0;  // the step of the key held, none when none is
    int heldTimes_ = 1;                    // steps at a time: five with Shift
    int trialsShown_ = 0;                  // trials whose first frame was out, this one included
};
