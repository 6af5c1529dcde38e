#pragma once

// The timing check's screen: a full-screen window without decoration or cursor on one screen that
// paints a new frame each tick for the seconds asked (a mid-grey field; a 64 device pixel square
// in the top-left corner black and white in turn, for a photodiode), takes each frame's time as
// the participant's view does (app/frame_pace.h: not synchronised to the display), and then
// closes and hands over the check (study/timing_check.h). Escape ends it early, with the frames
// shown so far.

#include <QWidget>
#include <functional>
#include <memory>

#include "app/frame_pace.h"
#include "app/timers.h"
#include "study/timing_check.h"

class TimingCheckView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSquare = 64;
    using Done = std::function<void(const yabane::TimingCheck&)>;

    // clock: seconds, monotonic; timers: Qt's unless given.
    TimingCheckView(double seconds, std::function<double()> clock, Done done, std::unique_ptr<Timers> timers = {});

    // Full screen on that screen; the frames start.
    void present(QScreen* screen);
    const yabane::TimingCheck& check() const { return check_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void frame();
    void finish();

    double seconds_;
    std::function<double()> clock_;
    Done done_;
    std::unique_ptr<Timers> timers_;
    FramePace pace_;
    yabane::TimingCheck check_;
    bool finished_ = false;
};

// Saves a check as its CSV and text in the folder (study/timing_check.h names them), each written
// whole or not at all; returns the names. Throws as saveFile does.
yabane::TimingCheckFiles saveTimingCheck(const yabane::TimingCheck& check, const std::string& folder,
                                         yabane::Language language);
