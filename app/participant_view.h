#pragma once

// The participant's view: a full-screen window without decoration or cursor that shows only the
// two stimuli, side by side with the main window's 24 pixel gap, centred on the screen (moved by
// the trial's offset), each canvas pixel on exactly one device pixel. Everything around them is the
// surround: white by default, the canvases' own background, so no edge of a canvas can be seen.
//
// It paints what its study engine shows (study/engine.h: the screens, their texts, the pair) and
// hands the engine its keys. A held step key repeats as the spin buttons do (400 ms, then every 100
// ms), through the engine.
//
// Its time is counted in frames (study/frame_clock.h): the blank, a forced choice's duration in
// whole frames at the refresh measured, and each trial's frames. A widget is given no swap
// completion by the window system, so the frames are paced by a precise timer at the screen's
// refresh as the window system reports it (60 Hz where it reports none), and a frame's time is
// taken as its tick begins, the screen painted at once where it changed: the frames are not
// synchronised to the display (synchronised() is false), and every trial records so.
//
// The window's title names the screen it shows, for the experimenter's window list and for a
// script driving a session: "参加者画面 — 試行 N" from the N-th trial's first frame in this view
// on (a trial before it is "空白"), else "同意", "参加者票", "説明", "空白", "休憩", "事後の質問",
// "事後説明", "終了" or "中断" (a declined consent's last screen is "終了" too).

#include <QColor>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/frame_pace.h"
#include "app/timers.h"
#include "study/engine.h"
#include "study/frame_clock.h"
#include "study/presentation.h"
#include "study/screen_text.h"

namespace yabane {
class Canvas;
}

class QPainter;

class ParticipantView : public QWidget, private yabane::StudyDisplay {
    Q_OBJECT
public:
    static constexpr int kGap = yabane::kPairGap;
    using Screen = yabane::StudyScreen;

    // closed: the view was closed (left with Escape, or by the window system); timers: Qt's unless
    // given.
    ParticipantView(const yabane::Canvas& test, const yabane::Canvas& comparison, yabane::StudyEngine& engine,
                    std::function<void()> closed = {}, std::unique_ptr<Timers> timers = {});
    ~ParticipantView() override;

    // The colour around the stimuli; the view repaints with it.
    void setSurround(QColor colour);
    // Full screen on the given screen.
    void present(QScreen* screen);

    Screen current() const { return engine_.screen(); }
    bool blank() const { return engine_.blank(); }
    bool awaitingAnswer() const { return engine_.awaitingAnswer(); }
    QString text() const;  // the text on screen, if any, in the interface's language
    // Where the test image's and the comparison's top-left pixels lie, in device pixels from the
    // window's corner.
    QPoint pictureOffset() const;
    QPoint comparisonOffset() const;
    // The frames counted: the refresh measured, the trial's frames.
    const yabane::FrameClock& frames() const { return frames_; }
    // Whether the frames come from swaps synchronised to the display.
    static constexpr bool synchronised() { return false; }
    // The sizes its words and question are written at (study/screen_text.h), and its font at a
    // size in device pixels.
    yabane::ScreenTextSizes textSizes() const;
    QFont textFont(int devicePixels) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void changed() override;
    void startBlank(int milliseconds) override;
    void startDuration(int milliseconds) override;
    void stopTimers() override;
    void leave() override;

    void nameScreen();
    void stopHolding();
    void paintWords(QPainter& painter, const QString& words);
    void frame();
    QPoint pairOffset() const;

    const yabane::Canvas& test_;
    const yabane::Canvas& comparison_;
    yabane::StudyEngine& engine_;
    yabane::FrameClock frames_{engine_};
    FramePace pace_;
    bool repaintDue_ = false;  // the screen changed since the frame began
    std::function<void()> closed_;
    QColor surround_{255, 255, 255};
    std::unique_ptr<Timers> timers_;
    std::optional<yabane::HeldStep> held_;  // the step of the key held, none when none is
};
