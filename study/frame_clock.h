#pragma once

// The participant's view's timers counted in frames, as a browser gives them (one call a frame,
// at the frame's time): the refresh measured from the frames themselves (the median interval of
// the last kMeasured, never assumed), the blank ended at the frame that shows the pair at most
// one refresh late, and never before kSettled intervals are measured (so the first trial's
// duration is counted at a refresh measured, not guessed), a forced choice's duration shown for whole frames at the measured refresh, and
// each trial's frames: how many showed the pair, how many of them came later than 1.2 refresh
// intervals after the one before, when the pair's first frame came and when it left.
//
// It is the engine's display: it takes the blank and the duration the engine starts, and says
// when the screen must be painted again.

#include <deque>
#include <optional>

#include "study/engine.h"
#include "study/session.h"

namespace yabane {

class FrameClock : public StudyDisplay {
public:
    static constexpr std::size_t kMeasured = 60;
    static constexpr std::size_t kSettled = 5;
    static constexpr double kLate = 1.2;

    explicit FrameClock(StudyEngine& engine) : engine_(engine) {}

    // A frame begins at this time (seconds, the engine's clock). Ends a blank or a duration due
    // by this frame, and tells the engine when its pair is first on screen.
    void frame(double now);

    // The refresh measured so far; none before two frames.
    std::optional<double> refreshHz() const;
    // The frames of the trial shown last (under way, or just recorded); empty before any frame.
    FrameTiming timing() const;
    // Whether the screen must be painted again since the last call (it changed).
    bool takeRepaint() { return std::exchange(repaint_, false); }
    // Whether the participant left (Escape twice, or from the end screen).
    bool left() const { return left_; }

    // The engine's display.
    void changed() override { repaint_ = true; }
    void startBlank(int milliseconds) override;
    void startDuration(int milliseconds) override;
    void stopTimers() override;
    void leave() override { left_ = true; }

private:
    StudyEngine& engine_;
    std::deque<double> intervals_;
    std::optional<double> last_;
    bool blankRunning_ = false;
    std::optional<double> blankFrom_;
    int blankMs_ = 0;
    std::optional<int> durationFrames_;  // of the trial whose pair is shown, when it has one
    bool pairOut_ = false;               // the trial's pair is on screen, counted frame by frame
    FrameTiming timing_;
    bool repaint_ = false, left_ = false;
};

}  // namespace yabane
