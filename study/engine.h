#pragma once

// The participant's session as a state machine, without a window: which screen is shown, what the
// keys do on it, when a break comes, the pause and its time, and what comes next. A view paints
// what the engine shows and hands it the keys, the ends of its timers and the trial's first frame;
// the host (the measuring window) runs the trials: presents the next one, steps the comparison,
// records and answers.
//
// Screens, one at a time:
//   instructions  Space begins
//   blank         the surround alone for the blank interval (the view's timer), then the trial;
//                 keys do nothing
//   trial         an adjustment: Left and Right step the comparison by one pixel (with Shift by
//                 five, as five steps), Up and Down its height where the trial allows it; Enter or
//                 Space records. A forced choice: the pair until its first frame is out, then Left
//                 or Right answers which side's figure looks longer; with a duration the pair
//                 leaves after it (the view's timer) and the question stays
//   break         after every N trials recorded or answered in the view (N: the break interval),
//                 when the plan has more: "休憩" and the progress; Space goes on
//   end           when the plan has no next trial; Escape leaves
//   pause         Escape on any other screen; a second Escape leaves, Space goes back to the
//                 screen as it was: a blank starts again, a forced choice is shown again from the
//                 blank (its duration and answer time anew), a trial's time away is handed to the
//                 host
// A key's repeat is the view's (it repeats the step the engine said it took).

#include <cstdint>
#include <functional>
#include <optional>

#include "base/language.h"
#include "study/progress.h"

namespace yabane {

enum class StudyScreen { Instructions, Blank, Trial, Break, End, Pause };

// The keys the view hands on.
enum class StudyKey { Left, Right, Up, Down, Enter, Space, Escape };

// Where the comparison stands and what the keys may do in one trial.
struct TrialLayout {
    bool comparisonLeft = false;
    int offsetX = 0, offsetY = 0;  // device pixels
    bool adjustHeight = true;
    bool choice = false;  // a forced choice: answered, not adjusted
    int durationMs = 0;   // the pair's time on screen; 0 until the answer
    friend bool operator==(const TrialLayout&, const TrialLayout&) = default;
};

// A step the engine took, for the view to repeat while its key is held.
struct HeldStep {
    int length = 0, height = 0;  // -1, 0 or 1
    int times = 1;               // five with Shift
};

// What runs the trials.
class StudyHost {
public:
    virtual ~StudyHost() = default;
    // The next trial is drawn and shown behind the blank: the plan's next, or outside a plan a test
    // draw. None when the plan has none left.
    virtual std::optional<TrialLayout> presentNext() = 0;
    // Whether a plan runs (breaks and the end belong to plans).
    virtual bool planned() const = 0;
    virtual PlanCount progress() const = 0;
    virtual void step(int lengthSteps, int heightSteps) = 0;
    // Record the adjustment or answer the forced choice under way; true when a trial was under way
    // (recorded, or kept unsaved when its write failed), so that the next one is due.
    virtual bool record() = 0;
    virtual bool answer(bool comparisonLonger) = 0;
    virtual void shown(double now) = 0;       // the trial's first frame is out
    virtual void paused(double seconds) = 0;  // the trial under way spent this long paused
};

// What the view does for the engine.
class StudyDisplay {
public:
    virtual ~StudyDisplay() = default;
    virtual void changed() = 0;                        // repaint: the screen, its text or the pair changed
    virtual void startBlank(int milliseconds) = 0;     // call blankElapsed() after it
    virtual void startDuration(int milliseconds) = 0;  // call durationElapsed() after it
    virtual void stopTimers() = 0;
    virtual void leave() = 0;  // the participant left: close the view
};

class StudyEngine {
public:
    using Clock = std::function<double()>;  // seconds, monotonic
    StudyEngine(StudyHost& host, Clock clock);

    // The view to show on; none detaches it.
    void attach(StudyDisplay* display) { display_ = display; }

    // The view opened: the instructions first; the break interval in trials (0: none) and the
    // blank in milliseconds hold from now on.
    void open(const Words& instructions, int blankMs, int breakEvery);
    // A trial the host presented on its own (a plan started, a trial voided, while the view is
    // open): shown behind the blank. The end of the plan, reached so: the end screen.
    void showTrial(const TrialLayout& layout) { blankThenShow(layout); }
    void showEnd();
    // The trial the view shows was recorded from outside the view (the measuring window's button):
    // it counts, and what follows is as after a record in the view.
    void recordedOutside();

    // The engine's clock: seconds, monotonic.
    double now() const { return clock_(); }

    // Events in. press returns the step taken, for the view to repeat while the key is held.
    std::optional<HeldStep> press(StudyKey key, bool shift);
    // A held key's repeat: the step again, if the trial still takes it.
    bool repeat(const HeldStep& step);
    void blankElapsed();
    void durationElapsed();
    void frameShown();

    StudyScreen screen() const { return screen_; }
    const Words& text() const { return text_; }  // the screen's text; empty for blank and trial
    const TrialLayout& layout() const { return layout_; }
    // Whether the pair is off the screen: another screen, a trial before its first frame, or a
    // forced choice's after its duration.
    bool blank() const { return screen_ != StudyScreen::Trial || awaitingFrame_ || hidden_; }
    bool awaitingFrame() const { return screen_ == StudyScreen::Trial && awaitingFrame_; }
    bool awaitingAnswer() const { return screen_ == StudyScreen::Trial && layout_.choice && !awaitingFrame_; }
    bool pairHidden() const { return hidden_; }
    // The blank and the break interval the view opened with.
    int blankMs() const { return blankMs_; }
    int breakEvery() const { return breakEvery_; }
    // Trials whose first frame was out since the view opened, this one included.
    int trialsShown() const { return trialsShown_; }
    // Trials recorded or answered in the view since it opened: the break count.
    int trialsDone() const { return trialsDone_; }

private:
    void showText(StudyScreen screen, Words text);
    void blankThenShow(const TrialLayout& layout);
    void next(bool countBreak);
    void pause();
    void resume();
    void changed();

    StudyHost& host_;
    Clock clock_;
    StudyDisplay* display_ = nullptr;
    StudyScreen screen_ = StudyScreen::Blank;
    StudyScreen beforePause_ = StudyScreen::Blank;
    Words text_, beforePauseText_;
    TrialLayout layout_;
    int blankMs_ = 0, breakEvery_ = 0;
    bool awaitingFrame_ = false, hidden_ = false;
    double pausedSince_ = 0;
    int trialsShown_ = 0, trialsDone_ = 0;
};

}  // namespace yabane
