#include "study/engine.h"

#include <utility>

namespace yabane {
namespace {

const Words kPause{"中断しますか？ Esc: 中断 / Space: 続ける", "Stop here? Esc: stop / Space: go on"};
const Words kEnd{"終了しました。ありがとうございました。", "Finished. Thank you."};

}  // namespace

StudyEngine::StudyEngine(StudyHost& host, Clock clock) : host_(host), clock_(std::move(clock)) {}

void StudyEngine::changed()
{
    if (display_)
        display_->changed();
}

void StudyEngine::open(const Words& instructions, int blankMs, int breakEvery)
{
    blankMs_ = blankMs < 0 ? 0 : blankMs;
    breakEvery_ = breakEvery < 0 ? 0 : breakEvery;
    trialsDone_ = trialsShown_ = 0;
    showText(StudyScreen::Instructions, instructions);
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
    showText(StudyScreen::Blank, {});
    if (display_)
        display_->startBlank(blankMs_);
}

// After a trial (counted for the breaks) or from the instructions and a break: a break when one is
// due and the plan has more, else the next trial behind the blank, else the end.
void StudyEngine::next(bool counted)
{
    if (counted) {
        ++trialsDone_;
        if (host_.planned() && breakEvery_ > 0 && trialsDone_ % breakEvery_ == 0) {
            const PlanCount count = host_.progress();
            if (count.left + count.practiceLeft > 0) {
                showText(StudyScreen::Break, breakWords(count));
                return;
            }
        }
    }
    const std::optional<TrialLayout> layout = host_.presentNext();
    if (!layout) {
        showEnd();
        return;
    }
    blankThenShow(*layout);
}

void StudyEngine::showEnd()
{
    showText(StudyScreen::End, kEnd);
}

void StudyEngine::recordedOutside()
{
    next(true);
}

std::optional<HeldStep> StudyEngine::press(StudyKey key, bool shift)
{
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
        if (display_)
            display_->stopTimers();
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
        return std::nullopt;
    }
    repeat(step);
    return step;
}

bool StudyEngine::repeat(const HeldStep& step)
{
    if (screen_ != StudyScreen::Trial || layout_.choice || (step.height != 0 && !layout_.adjustHeight))
        return false;
    for (int i = 0; i < step.times; ++i)
        host_.step(step.length, step.height);
    changed();
    return true;
}

void StudyEngine::blankElapsed()
{
    if (screen_ != StudyScreen::Blank)
        return;
    screen_ = StudyScreen::Trial;
    awaitingFrame_ = true;
    changed();
}

void StudyEngine::durationElapsed()
{
    if (screen_ != StudyScreen::Trial || !layout_.choice || awaitingFrame_)
        return;
    hidden_ = true;
    changed();
}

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
    if (screen_ == StudyScreen::Blank || (screen_ == StudyScreen::Trial && layout_.choice)) {
        blankThenShow(layout_);
        return;
    }
    changed();
}

}  // namespace yabane
