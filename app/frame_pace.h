#pragma once

// A view's frames paced by a timer at the screen's refresh as the window system reports it (60 Hz
// where it reports none): each tick due one period after the one before, in whole milliseconds; a
// tick come later than its due time is not made up.

#include <QScreen>
#include <algorithm>
#include <cmath>

class FramePace {
public:
    // The ticks start from now.
    void restart(double now) { next_ = now; }
    // The milliseconds from now to the next tick, which becomes due.
    int next(double now, const QScreen* screen)
    {
        const qreal reported = screen ? screen->refreshRate() : 0;
        const double period = 1 / (reported > 1 ? reported : 60.0);
        next_ = next_ + period > now ? next_ + period : now + period;
        return std::max(1, int(std::lround((next_ - now) * 1000)));
    }

private:
    double next_ = 0;  // seconds of the view's clock
};
