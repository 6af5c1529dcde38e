/*
 * Gives each timer kind a QTimer of its own, so starting or stopping one leaves the other alone,
 * and reads the steady clock in seconds.
 */
#include "app/timers.h"

#include <chrono>

double monotonicSeconds()
{
    // The clock's starting point is arbitrary: only differences between two readings mean
    // anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QtTimers::QtTimers()
{
    for (Kind kind : {Kind::Frame, Kind::Repeat}) {
        QTimer& t = timer(kind);
        t.setSingleShot(true);
        // A coarse timer may come up to 5 % early: a frame would be cut short.
        t.setTimerType(Qt::PreciseTimer);
        connect(&t, &QTimer::timeout, this, [this, kind] { timedOut(kind); });
    }
}

QTimer& QtTimers::timer(Kind kind)
{
    switch (kind) {
    case Kind::Frame:
        return frame_;
    case Kind::Repeat:
        return repeat_;
    }
    return repeat_;
}

void QtTimers::start(Kind kind, int milliseconds)
{
    timer(kind).start(milliseconds);
}

void QtTimers::stop(Kind kind)
{
    timer(kind).stop();
}
