/*
 * Runs a participant's session as a state machine over screen_: checks, consent and form,
 * calibration, instructions, then trials behind blanks with breaks between them, then the later
 * questions, the debrief and the end. Keys come in through press(), typed text through type(), and
 * the display's timers and frames through blankElapsed(), durationElapsed() and frameShown(). The
 * host supplies, steps and records the trials, while the display is told of changes and runs the
 * timers. A trial passes through blankThenShow(), blankElapsed() and frameShown() in that order,
 * from the start again when it is shown anew.
 */
#include "study/engine.h"

#include <algorithm>
#include <utility>

#include "results/decimal.h"

namespace yabane {
namespace {

const Words kPause{"中断しますか？ Esc: 中断 / Space: 続ける", "Stop here? Esc: stop / Space: go on"};
const Words kEnd{"終了しました。ありがとうございました。", "Finished. Thank you."};
const Words kChecking{"画面を確かめています…", "Checking the screen…"};
const Words kFullScreen{"全画面で行います。Space キーを押してください。", "The study runs in full screen. Press Space."};
const Words kAway{"画面を離れたため、この試行を初めから示します。\n\nSpace キーで続けます。",
                  "You left the screen, so this trial will be shown again from its start.\n\nPress Space to go on."};
const Words kTouchOnly{"この機器（タッチ画面だけの機器）では参加できません。キーボードのあるコンピュータでお願いします。"
                       "何も記録していません。",
                       "This study cannot be taken on a touch-only device: please use a computer with a keyboard. "
                       "Nothing has been recorded."};
const Words kDebriefGoOn{"\n\nSpace キーで次へ進みます。", "\n\nPress Space to go on."};

}  // namespace

// Keeps the host reference but calls nothing on it, so a host may pass itself while still under
// construction; the host must outlive the engine.
StudyEngine::StudyEngine(StudyHost& host, Clock clock) : host_(host), clock_(std::move(clock)) {}

void StudyEngine::changed()
{
    if (display_)
        display_->changed();
}

void StudyEngine::open(StudyOpening opening)
{
    blankMs_ = opening.blankMs < 0 ? 0 : opening.blankMs;
    breakEvery_ = opening.breakEvery < 0 ? 0 : opening.breakEvery;
    trialsShown_ = 0;
    instructions_ = std::move(opening.instructions);
    form_ = std::move(opening.form);
    calibration_ = opening.calibration;
    afterAsked_ = false;
    intake_.reset();
    answers_ = {};
    requirements_ = opening.requirements;
    fullScreenWanted_ = false;
    answers_ = opening.earlier ? std::move(*opening.earlier) : ParticipantAnswers{};
    // One slot for each column, the form's fields first and the later questions behind them; a
    // shorter earlier row is filled up with empty answers and a longer one is cut.
    answers_.answers.resize(form_.columns().size());
    // Still true after the move above, which takes the contents but leaves the optional engaged.
    asked_ = opening.earlier.has_value();
    if (opening.checks) {
        showText(StudyScreen::Check, kChecking);
        return;
    }
    intake();
}

// The consent and the form, unless answered in an earlier session.
void StudyEngine::intake()
{
    if (!asked_ && (form_.consent || !form_.fields.empty())) {
        ask(form_.consent ? StudyScreen::Consent : StudyScreen::Form, {form_.fields, form_.consent});
        return;
    }
    beforeInstructions();
}

// Can be called repeatedly while the Check screen is up. A touch-only device that is not allowed
// or a refresh rate out of range ends the study; a small window, a missing full screen or an
// unmeasured rate only sets the text and waits for the next call. Once nothing is wanted, intake()
// follows.
void StudyEngine::checked(const ViewCheck& check)
{
    if (screen_ != StudyScreen::Check)
        return;
    const auto hz = [](double v) { return trimmedDecimal(v, 1); };
    if (check.touchOnly && !requirements_.touchOnlyAllowed) {
        showText(StudyScreen::Unsuitable, kTouchOnly);
        return;
    }
    const bool ranged = requirements_.refreshMinHz || requirements_.refreshMaxHz;
    // The bounds themselves pass: with a minimum of 60, 59.9 is turned away and 60 is not. A rate
    // not yet measured is no refusal; it is waited for below.
    if (ranged && check.refreshHz &&
        ((requirements_.refreshMinHz && *check.refreshHz < *requirements_.refreshMinHz) ||
         (requirements_.refreshMaxHz && *check.refreshHz > *requirements_.refreshMaxHz))) {
        const std::string low = requirements_.refreshMinHz ? hz(*requirements_.refreshMinHz) : "",
                          high = requirements_.refreshMaxHz ? hz(*requirements_.refreshMaxHz) : "";
        const Words range = requirements_.refreshMinHz && requirements_.refreshMaxHz
                                ? Words{low + "〜" + high + " Hz", "from " + low + " to " + high + " Hz"}
                            : requirements_.refreshMinHz ? Words{low + " Hz 以上", "at least " + low + " Hz"}
                                                         : Words{high + " Hz 以下", "at most " + high + " Hz"};
        showText(StudyScreen::Unsuitable,
                 {"この画面のリフレッシュレート（" + hz(*check.refreshHz) + " Hz）では参加できません（" + range.japanese +
                      "が要ります）。何も記録していません。",
                  "This study cannot be taken on a screen refreshing at " + hz(*check.refreshHz) + " Hz (it needs " +
                      range.english + "). Nothing has been recorded."});
        return;
    }
    Words wanted;
    fullScreenWanted_ = false;
    if (check.width < check.neededWidth || check.height < check.neededHeight) {
        const auto size = [](int w, int h) { return std::to_string(w) + " × " + std::to_string(h); };
        wanted = {"ウィンドウを大きくしてください（今 " + size(check.width, check.height) + " 画素、要 " +
                      size(check.neededWidth, check.neededHeight) + " 画素）。",
                  "Please make the window larger (it is " + size(check.width, check.height) + " pixels; the study needs " +
                      size(check.neededWidth, check.neededHeight) + ")."};
    } else if (!check.fullScreen) {
        wanted = kFullScreen;
        fullScreenWanted_ = true;
    } else if (ranged && !check.refreshHz) {
        wanted = kChecking;
    } else {
        intake();
        return;
    }
    // An unchanged text sends the display no new notice. The sizes are part of the text, so
    // resizing a window that is still too small does update it.
    if (wanted.japanese != text_.japanese)
        showText(StudyScreen::Check, wanted);
}

void StudyEngine::left()
{
    if (screen_ != StudyScreen::Trial && screen_ != StudyScreen::Blank)
        return;
    awaySince_ = clock_();
    host_.leftTrial();
    showText(StudyScreen::Away, kAway);
}

void StudyEngine::beforeInstructions()
{
    intake_.reset();
    if (calibration_) {
        showText(StudyScreen::Calibration, {});
        return;
    }
    showText(StudyScreen::Instructions, instructions_);
}

void StudyEngine::calibrated()
{
    if (screen_ == StudyScreen::Calibration)
        showText(StudyScreen::Instructions, instructions_);
}

void StudyEngine::ask(StudyScreen screen, ParticipantForm form)
{
    intake_.emplace(std::move(form));
    if (display_)
        display_->stopTimers();
    // Set before intakeChanged(), which tells the questions after the trials from the form by this
    // value.
    screen_ = screen;
    intakeChanged();
}

// The intake's stage is the screen: a form done keeps its answers and goes on.
void StudyEngine::intakeChanged()
{
    using Stage = ParticipantIntake::Stage;
    const bool after = screen_ == StudyScreen::After;
    switch (intake_->stage()) {
    case Stage::Consent:
        screen_ = StudyScreen::Consent;
        break;
    case Stage::Field:
        screen_ = after ? StudyScreen::After : StudyScreen::Form;
        break;
    case Stage::Declined:
        screen_ = StudyScreen::Declined;
        text_ = intake_->text();
        intake_.reset();
        // Blanks the answers but keeps their number, so they still match the columns.
        answers_.answers.assign(answers_.answers.size(), std::string());
        host_.declined();
        changed();
        return;
    case Stage::Done: {
        const auto& given = intake_->answers();
        // The later answers go behind the form's: with three fields and two questions after, they
        // take slots 3 and 4, and the first three stay.
        const std::size_t from = after ? form_.fields.size() : 0;
        std::copy(given.begin(), given.end(), answers_.answers.begin() + std::ptrdiff_t(from));
        if (!after)
            answers_.consented = form_.consent.has_value();
        // Called after the form and again after the later questions, each time with the whole row.
        host_.answered(answers_);
        if (after)
            showDebrief();
        else
            beforeInstructions();
        return;
    }
    }
    text_ = intake_->text();
    changed();
}

void StudyEngine::intakeKey(StudyKey key)
{
    switch (key) {
    case StudyKey::Enter:
        intake_->enter();
        break;
    case StudyKey::Escape:
        intake_->escape();
        break;
    case StudyKey::Up:
        intake_->up();
        break;
    case StudyKey::Down:
        intake_->down();
        break;
    case StudyKey::Backspace:
        intake_->backspace();
        break;
    case StudyKey::Space:
        intake_->type(" ");
        break;
    case StudyKey::Left:
    case StudyKey::Right:
        return;
    }
    intakeChanged();
}

void StudyEngine::type(std::string_view text)
{
    // No intake is open outside the consent and question screens; text arriving then is dropped.
    if (!intake_)
        return;
    intake_->type(text);
    intakeChanged();
}

// The plan has no next trial: the questions after (once), the debrief, the end.
void StudyEngine::afterTrials()
{
    if (!form_.after.empty() && !afterAsked_) {
        afterAsked_ = true;
        ask(StudyScreen::After, {form_.after, std::nullopt});
        return;
    }
    showDebrief();
}

void StudyEngine::showDebrief()
{
    intake_.reset();
    if (form_.debrief)
        showText(StudyScreen::Debrief, Words{*form_.debrief, *form_.debrief} + kDebriefGoOn);
    else
        showText(StudyScreen::End, kEnd);
}

void StudyEngine::showText(StudyScreen screen, Words text)
{
    if (display_)
        display_->stopTimers();
    screen_ = screen;
    text_ = std::move(text);
    changed();
}

void StudyEngine::blankThenShow(const TrialLayout& layout)
{
    hidden_ = false;
    awaitingFrame_ = false;
    layout_ = layout;
    // showText() stops the timers, so the blank's timer has to be started after it.
    showText(StudyScreen::Blank, {});
    if (display_)
        display_->startBlank(blankMs_);
}

// After a trial (counted for the breaks) or from the instructions and a break: a break when one is
// due and the plan has more, else the next trial behind the blank, else the end.
void StudyEngine::next(bool counted)
{
    // Only a counted call can lead to a break. With a break every 10, the 20th recorded trial,
    // practice included, brings one if trials are left; Space then calls next(false), which skips
    // this test, since the count is still 20 and would bring the same break again.
    if (counted && host_.planned() && breakEvery_ > 0) {
        const PlanCount count = host_.progress();
        const std::size_t recorded = count.done + count.practiceDone;
        if (recorded > 0 && recorded % std::size_t(breakEvery_) == 0 && count.left + count.practiceLeft > 0) {
            showText(StudyScreen::Break, breakWords(count));
            return;
        }
    }
    const std::optional<TrialLayout> layout = host_.presentNext();
    if (!layout) {
        afterTrials();
        return;
    }
    blankThenShow(*layout);
}

void StudyEngine::showEnd()
{
    afterTrials();
}

void StudyEngine::recordedOutside()
{
    next(true);
}

// The switch settles the screens with key rules of their own. Below it, Pause comes before the
// general Escape, or a second pause would overwrite the screen to return to. A key that steps the
// comparison returns its step in the form repeat() takes; other keys return none.
std::optional<HeldStep> StudyEngine::press(StudyKey key, bool shift)
{
    switch (screen_) {
    case StudyScreen::Consent:
    case StudyScreen::Form:
    case StudyScreen::After:
        intakeKey(key);
        return std::nullopt;
    case StudyScreen::Declined:
    case StudyScreen::Unsuitable:
        if (display_)
            display_->leave();
        return std::nullopt;
    // Keys do nothing here: calibrated() and checked() move these screens on.
    case StudyScreen::Calibration:
    case StudyScreen::Check:
        return std::nullopt;
    case StudyScreen::Away:
        if (key == StudyKey::Space) {
            // The time away runs from left(), including a pause made on this screen, and is told
            // to the host before the trial starts again from its blank.
            host_.returned(clock_() - awaySince_);
            blankThenShow(layout_);
            return std::nullopt;
        }
        break;
    case StudyScreen::Debrief:
        if (key == StudyKey::Space)
            showText(StudyScreen::End, kEnd);
        return std::nullopt;
    default:
        break;
    }
    if (screen_ == StudyScreen::Pause) {
        if (key == StudyKey::Escape && display_)
            display_->leave();
        else if (key == StudyKey::Space)
            resume();
        return std::nullopt;
    }
    if (key == StudyKey::Escape) {
        if (screen_ == StudyScreen::End) {
            if (display_)
                display_->leave();
            return std::nullopt;
        }
        pause();
        return std::nullopt;
    }
    if (screen_ == StudyScreen::Instructions || screen_ == StudyScreen::Break) {
        if (key == StudyKey::Space)
            next(false);
        return std::nullopt;
    }
    if (screen_ != StudyScreen::Trial)
        return std::nullopt;
    if (layout_.choice) {
        // Left or Right: which side's figure looks longer, once the pair's first frame is out.
        if ((key != StudyKey::Left && key != StudyKey::Right) || awaitingFrame_)
            return std::nullopt;
        // Stopped first, so the duration timer cannot hide a pair already answered.
        if (display_)
            display_->stopTimers();
        // The comparison was judged longer when the key and the comparison are on the same side:
        // with it on the right, Right gives false == false, so true.
        if (host_.answer((key == StudyKey::Left) == layout_.comparisonLeft))
            next(true);
        return std::nullopt;
    }
    HeldStep step;
    switch (key) {
    case StudyKey::Enter:
    case StudyKey::Space:
        if (host_.record())
            next(true);
        return std::nullopt;
    case StudyKey::Left:
    case StudyKey::Right:
        step = {key == StudyKey::Right ? 1 : -1, 0, shift ? 5 : 1};  // with Shift five steps of one
        break;
    case StudyKey::Up:
    case StudyKey::Down:
        if (!layout_.adjustHeight)
            return std::nullopt;
        step = {0, key == StudyKey::Up ? 1 : -1, 1};
        break;
    case StudyKey::Escape:
    case StudyKey::Backspace:
        return std::nullopt;
    }
    repeat(step);
    return step;
}

// The conditions are tested on each call, since a held key may outlast its trial; false tells the
// caller that the step no longer applies. With times at 5 the host gets five steps, the display
// one notice.
bool StudyEngine::repeat(const HeldStep& step)
{
    if (screen_ != StudyScreen::Trial || layout_.choice || (step.height != 0 && !layout_.adjustHeight))
        return false;
    for (int i = 0; i < step.times; ++i)
        host_.step(step.length, step.height);
    changed();
    return true;
}

// A timer firing after the blank has gone changes nothing. The trial comes up now but counts as
// shown only from frameShown().
void StudyEngine::blankElapsed()
{
    if (screen_ != StudyScreen::Blank)
        return;
    screen_ = StudyScreen::Trial;
    awaitingFrame_ = true;
    changed();
}

// Hides a forced-choice pair but leaves the trial open, so the answer can still be given
// afterwards.
void StudyEngine::durationElapsed()
{
    if (screen_ != StudyScreen::Trial || !layout_.choice || awaitingFrame_)
        return;
    hidden_ = true;
    changed();
}

// Acts once for each showing, so trialsShown_ counts a trial again when it is repeated after
// leaving. The duration starts here rather than at the end of the blank, so waiting for the frame
// does not shorten it; 0 or less starts no timer and the pair stays visible.
void StudyEngine::frameShown()
{
    if (!awaitingFrame())
        return;
    awaitingFrame_ = false;
    ++trialsShown_;
    if (layout_.choice && layout_.durationMs > 0 && display_)
        display_->startDuration(layout_.durationMs);
    host_.shown(clock_());
    changed();
}

void StudyEngine::pause()
{
    beforePause_ = screen_;
    beforePauseText_ = text_;
    pausedSince_ = clock_();
    showText(StudyScreen::Pause, kPause);
}

// Back to the screen as it was; a blank starts again, a forced choice is shown again from the
// blank, a trial's time away is handed on.
void StudyEngine::resume()
{
    screen_ = beforePause_;
    text_ = beforePauseText_;
    if (screen_ == StudyScreen::Trial)
        host_.paused(clock_() - pausedSince_);
    // Pausing stopped the timers, so a blank could not end on its own and runs its full length
    // again. An adjusting trial has no timer and simply continues.
    if (screen_ == StudyScreen::Blank || (screen_ == StudyScreen::Trial && layout_.choice)) {
        blankThenShow(layout_);
        return;
    }
    changed();
}

}  // namespace yabane
