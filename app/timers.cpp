#include "app/timers.h"

QtTimers::QtTimers()
{
    for (Kind kind : {Kind::Blank, Kind::Duration, Kind::Repeat}) {
        QTimer& t = timer(kind);
        t.setSingleShot(true);
        // A coarse timer may end the blank up to 5 % early.
        t.setTimerType(Qt::PreciseTimer);
        connect(&t, &QTimer::timeout, this, [this, kind] { timedOut(kind); });
    }
}

QTimer& QtTimers::timer(Kind kind)
{
    switch (kind) {
    case Kind::Blank:
        return blank_;
    case Kind::Duration:
        return duration_;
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
