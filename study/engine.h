#pragma once

// The participant's session as a state machine, without a window: which screen is shown, what the
// keys do on it, when a break comes, the pause and its time, and what comes next. A view paints
// what the engine shows and hands it the keys, the ends of its timers and the trial's first frame;
// the host (the measuring window) runs the trials: presents the next one, steps the comparison,
// records and answers.
//
// Screens, one at a time, in the participant's order:
//   check         where the view checks its screen (a browser's window, full screen, refresh,
//                 device; checked()): what is wanted is said until all holds. A device the plan
//                 does not admit (touch only, a refresh out of its range) ends at unsuitable:
//                 nothing is recorded, any key leaves
//   consent       the plan's consent text: Enter agrees, Esc declines
//   form          the participant form's fields in turn (study/participant_intake.h): typed text,
//                 Up and Down to choose, Backspace, Enter to go on, Esc back a field; its answers are
//                 kept (StudyHost::answered) once the last is given
//   declined      the participant did not agree: nothing is recorded, any key leaves
//   calibration   where the view measures its screen (the browser's card and blind spot): the
//                 view's own, until it says calibrated()
//   instructions  Space begins
//   blank         the surround alone for the blank interval (the view's timer), then the trial;
//                 keys do nothing
//   trial         an adjustment: Left and Right step the comparison by one pixel (with Shift by
//                 five, as five steps), Up and Down its height where the trial allows it; Enter or
//                 Space records. A forced choice: the pair until its first frame is out, then Left
//                 or Right answers which side's figure looks longer; with a duration the pair
//                 leaves after it (the view's timer) and the question stays
//   break         after every N of the plan's trials recorded (N: the break interval; practice
//                 included, counted in the plan, so a resumed plan keeps its rhythm), when the plan
//                 has more: "休憩" and the progress; Space goes on
//   after         when the plan has no next trial: the questions after the trials, as the form;
//                 their answers complete the participant's row
//   debrief       the plan's debrief text; Space goes on
//   end           Escape leaves
//   away          the participant left a trial or its blank (left(): full screen, focus or
//                 visibility lost): said, and Space shows the trial again from its blank, its time
//                 away handed to the host
//   pause         Escape on a screen of the trials (instructions, blank, trial, break, away); a second
//                 Escape leaves, Space goes back to the screen as it was: a blank starts again, a
//                 forced choice is shown again from the blank (its duration and answer time anew),
//                 a trial's time away is handed to the host
// A resumed participant (one whose row is kept) is not asked for consent and the form again.
// A key's repeat is the view's (it repeats the step the engine said it took).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/language.h"
#include "study/participant_form.h"
#include "study/participant_intake.h"
#include "study/plan.h"
#include "study/presentation.h"
#include "study/progress.h"

namespace yabane {

enum class StudyScreen {
    Check, Unsuitable, Consent, Form, Declined, Calibration, Instructions, Blank, Trial, Break, Away, After, Debrief,
    End, Pause
};

// The keys the view hands on; what else is typed comes as text (StudyEngine::type).
enum class StudyKey { Left, Right, Up, Down, Enter, Space, Escape, Backspace };

// What the participant agreed to and answered.
struct ParticipantAnswers {
    bool consented = false;            // a consent text was agreed to
    std::vector<std::string> answers;  // the form's fields, then the questions after (empty: none)
    friend bool operator==(const ParticipantAnswers&, const ParticipantAnswers&) = default;
};

// What a view says of its screen before the instructions.
struct ViewCheck {
    int width = 0, height = 0;              // the window's inside, device pixels
    int neededWidth = 0, neededHeight = 0;  // what the pair takes with its jitter, device pixels
    bool fullScreen = false;
    std::optional<double> refreshHz{};  // as measured; none until it is
    bool touchOnly = false;             // no keyboard or mouse, only a touch screen
};

// What the participant's session opens with.
struct StudyOpening {
    Words instructions{};
    int blankMs = 0, breakEvery = 0;  // milliseconds; trials (0: no breaks)
    ParticipantForm form{};           // the consent, the form, the questions after, the debrief
    bool calibration = false;         // the view measures its screen before the instructions
    bool checks = false;              // the view checks its screen first (checked())
    DeviceRequirements requirements{};
    // What this participant answered in an earlier session (a resume): not asked again.
    std::optional<ParticipantAnswers> earlier{};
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
    // The participant's answers to keep: once after the form (the questions after still empty),
    // and again, complete, after the questions after.
    virtual void answered(const ParticipantAnswers& answers) = 0;
    // The participant declined the consent: nothing is kept.
    virtual void declined() = 0;
    // The participant left the trial under way (full screen, focus, visibility), and came back
    // after this long.
    virtual void leftTrial() = 0;
    virtual void returned(double seconds) = 0;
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

    // The view opened: the consent and the form first (unless answered earlier), then the
    // calibration where the view has one, then the instructions; the break interval and the
    // blank hold from now on.
    void open(StudyOpening opening);
    // A trial the host presented on its own (a plan started, a trial voided, while the view is
    // open): shown behind the blank. The end of the plan, reached so: the questions after, the
    // debrief, the end.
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
    // Text typed on a screen that takes it (a field of the form or the questions after).
    void type(std::string_view text);
    void blankElapsed();
    void durationElapsed();
    void frameShown();
    // The view's calibration is done: the instructions follow.
    void calibrated();
    // What the view sees of its screen now; on the check screen, what it says or where it goes.
    void checked(const ViewCheck& check);
    // On the check screen: the view is to ask for full screen when Space is pressed.
    bool fullScreenWanted() const { return screen_ == StudyScreen::Check && fullScreenWanted_; }
    // The participant left the view (full screen, focus, visibility): a trial or its blank is
    // left for the away screen. Elsewhere nothing happens.
    void left();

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
    // The answers so far (the form's, the questions after's once given), and the form they answer.
    const ParticipantAnswers& answers() const { return answers_; }
    const ParticipantForm& form() const { return form_; }

private:
    void showText(StudyScreen screen, Words text);
    void blankThenShow(const TrialLayout& layout);
    void next(bool countBreak);
    void pause();
    void resume();
    void changed();
    void ask(StudyScreen screen, ParticipantForm form);
    void intakeKey(StudyKey key);
    void intakeChanged();
    void beforeInstructions();
    void intake();
    void afterTrials();
    void showDebrief();

    StudyHost& host_;
    Clock clock_;
    StudyDisplay* display_ = nullptr;
    StudyScreen screen_ = StudyScreen::Blank;
    StudyScreen beforePause_ = StudyScreen::Blank;
    Words text_, beforePauseText_, instructions_;
    TrialLayout layout_;
    int blankMs_ = 0, breakEvery_ = 0;
    bool awaitingFrame_ = false, hidden_ = false;
    double pausedSince_ = 0;
    int trialsShown_ = 0;
    ParticipantForm form_;
    bool calibration_ = false, afterAsked_ = false;
    DeviceRequirements requirements_;
    bool fullScreenWanted_ = false, asked_ = false;
    double awaySince_ = 0;
    std::optional<ParticipantIntake> intake_;
    ParticipantAnswers answers_;
};

}  // namespace yabane
