#pragma once

// The participant's view: a full-screen window without decoration or cursor that shows only the
// two stimuli, side by side with the main window's 24 pixel gap, centred on the screen (moved by
// the trial's offset), each canvas pixel on exactly one device pixel. Everything around them is the
// surround: white by default, the canvases' own background, so no edge of a canvas can be seen.
//
// It paints what its study engine shows (study/engine.h: the screens, their texts, the pair) and
// hands the engine its keys, the ends of its timers (the blank, a forced choice's duration) and
// each trial's first frame, which it detects. A held step key repeats as the spin buttons do (400
// ms, then every 100 ms), through the engine.
//
// The window's title names the screen it shows, for the experimenter's window list and for a
// script driving a session: "参加者画面 — 試行 N" from the N-th trial's first frame in this view
// on (a trial before it is "空白"), else "説明", "空白", "休憩", "終了" or "中断".

#include <QColor>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/timers.h"
#include "study/engine.h"

namespace yabane {
class Canvas;
}

class ParticipantView : public QWidget, private yabane::StudyDisplay {
    Q_OBJECT
public:
    static constexpr int kGap = 24;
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void changed() override;
    void startBlank(int milliseconds) override;
    void startDuration(int milliseconds) override;
    void stopTimers() override;
    void leave() override;

    void nameScreen();
    void stopHolding();
    QPoint pairOffset() const;

    const yabane::Canvas& test_;
    const yabane::Canvas& comparison_;
    yabane::StudyEngine& engine_;
    std::function<void()> closed_;
    QColor surround_{255, 255, 255};
    std::unique_ptr<Timers> timers_;
    std::optional<yabane::HeldStep> held_;  // the step of the key held, none when none is
};
