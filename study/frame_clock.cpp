#include "study/frame_clock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace yabane {

std::optional<double> FrameClock::refreshHz() const
{
    if (intervals_.empty())
        return std::nullopt;
    std::vector<double> sorted(intervals_.begin(), intervals_.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    return median > 0 ? std::optional(1 / median) : std::nullopt;
}

FrameTiming FrameClock::timing() const
{
    return timing_;
}

void FrameClock::startBlank(int milliseconds)
{
    blankMs_ = milliseconds;
    blankFrom_.reset();  // from the first frame that shows it
    blankRunning_ = true;
}

void FrameClock::startDuration(int milliseconds)
{
    // Whole frames at the refresh measured, at least one.
    const double hz = refreshHz().value_or(0);
    durationFrames_ = hz > 0 ? std::max(1, int(std::lround(milliseconds * hz / 1000))) : 1;
    timing_.durationFrames = durationFrames_;
}

void FrameClock::stopTimers()
{
    blankRunning_ = false;
    blankFrom_.reset();
    durationFrames_.reset();
    pairOut_ = false;
}

void FrameClock::frame(double now)
{
    const std::optional<double> interval = last_ ? std::optional(now - *last_) : std::nullopt;
    const std::optional<double> hz = refreshHz();
    last_ = now;

    if (pairOut_ && engine_.screen() == StudyScreen::Trial && !engine_.blank()) {
        // The pair leaves at the frame after its last: it was shown for durationFrames frames.
        if (durationFrames_ && timing_.frames >= *durationFrames_) {
            timing_.offsetSeconds = now;
            pairOut_ = false;
            durationFrames_.reset();
            engine_.durationElapsed();
        } else {
            timing_.frames = timing_.frames.value_or(0) + 1;
            if (interval && hz && *interval > kLate / *hz)
                timing_.droppedFrames = timing_.droppedFrames.value_or(0) + 1;
        }
    } else if (pairOut_) {
        pairOut_ = false;  // another screen took its place (a record, a pause)
    }
    if (interval) {
        intervals_.push_back(*interval);
        if (intervals_.size() > kMeasured)
            intervals_.pop_front();
    }

    // The blank, from the first frame that shows it: the pair's first frame at most one refresh
    // late; half a frame early is on time.
    if (engine_.screen() == StudyScreen::Blank && blankRunning_) {
        if (!blankFrom_)
            blankFrom_ = now;
        const double half = hz ? 0.5 / *hz : 0;
        if (now - *blankFrom_ >= blankMs_ / 1000.0 - half && intervals_.size() >= kSettled) {
            blankRunning_ = false;
            blankFrom_.reset();
            engine_.blankElapsed();
        }
    }
    if (engine_.awaitingFrame()) {
        timing_ = FrameTiming{refreshHz(), 1, 0, now, std::nullopt, std::nullopt};
        pairOut_ = true;
        engine_.frameShown();  // may start the duration
    }
}

}  // namespace yabane
