#pragma once

// The windows' own timers: the participant's view's next frame, and a held key's or spin button's
// repeat. Qt's precise timers in the program; a test's own, which it ends itself, so that no test
// waits for real time.

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class Timers {
public:
    enum class Kind { Frame, Repeat };
    virtual ~Timers() = default;
    // Starts the timer of that kind (single shot), replacing one of that kind that runs.
    virtual void start(Kind kind, int milliseconds) = 0;
    virtual void stop(Kind kind) = 0;
    // What a timer's end does; set by its owner.
    void setTimeout(std::function<void(Kind)> timeout) { timeout_ = std::move(timeout); }

protected:
    void timedOut(Kind kind)
    {
        if (timeout_)
            timeout_(kind);
    }

private:
    std::function<void(Kind)> timeout_;
};

class QtTimers : public QObject, public Timers {
public:
    QtTimers();
    void start(Kind kind, int milliseconds) override;
    void stop(Kind kind) override;

private:
    QTimer& timer(Kind kind);
    QTimer frame_, repeat_;
};

// Seconds of the steady clock: the windows' time of frames and trials.
double monotonicSeconds();

// Makes the timers of a participant's view as it opens.
using TimersFactory = std::function<std::unique_ptr<Timers>()>;
