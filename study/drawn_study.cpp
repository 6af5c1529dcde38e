/*
 * Carries out the engine's requests on the measuring run and the two canvases. For a planned
 * trial, presentNext fills the parameters from the run's next presentation, testDraw draws from
 * them and tells the run, and the layout goes back to the engine. A step changes a parameter text,
 * whose change handler redraws the comparison; record and answer read the sizes back from the same
 * parameters. An Error thrown inside guarded is queued until takeMessages hands it out.
 */
#include "study/drawn_study.h"

#include "stimulus/comparison_stimulus.h"
#include "stimulus/finned_stimulus.h"
#include "stimulus/wrapping.h"

namespace yabane {

DrawnStudy::DrawnStudy(StudyEngine::Clock clock, std::function<std::string()> localTime,
                       MeasuringRun::SeedSource newSeed)
    : clock_(std::move(clock)), localTime_(std::move(localTime)), run_(std::move(newSeed)),
      engine_(*this, [this] { return clock_(); })
{
    // The spin editors' change path: a step the participant took is told to the run (not the
    // preset's writes), then the comparison is drawn again.
    parameters_.setComparisonChangeHandler([this] {
        if (!presetting_)
            run_.comparisonStepped(parameters_.ComparisonLength(), parameters_.ComparisonHeight(), clock_());
        drawComparisonStimulus(parameters_, comparison_);
    });
    // Attached here because frames_ is declared after engine_ and built from it, so it does not
    // exist yet when engine_ is constructed.
    engine_.attach(&frames_);
    // The window's start-up draw.
    guarded([this] { testDraw(nullptr); });
}

std::vector<Error> DrawnStudy::takeMessages()
{
    return std::exchange(messages_, {});
}

void DrawnStudy::guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& e) {
        // Only Error ends here; an exception of another type still reaches the caller.
        messages_.push_back(e);
    }
}

void DrawnStudy::testDraw(const Presentation* presentation)
{
    presetting_ = true;
    try {
        drawFinnedStimulus(parameters_, test_, comparison_);
        presetStartSizes(presentation, parameters_);
    } catch (...) {
        // Reset before rethrowing: a flag left true would keep the participant's later steps from
        // being told to the run.
        presetting_ = false;
        throw;
    }
    presetting_ = false;
    run_.testDrawn(parameters_, clock_(), presentation);
}

std::optional<TrialLayout> DrawnStudy::presentNext()
{
    const auto next = run_.nextPresentation();
    if (!next)
        return std::nullopt;
    for (std::size_t i = 0; i < next->texts.size(); ++i)
        parameters_.setText(kIntegerFields[i], next->texts[i]);
    parameters_.setFigureKind(next->figureKind);
    parameters_.setComparisonStart(next->comparisonStart);
    guarded([&] { testDraw(&*next); });
    return layoutOf(*next);
}

void DrawnStudy::step(int lengthSteps, int heightSteps)
{
    guarded([&] {
        // A zero step leaves its text untouched. The sum wraps: 2147483647 stepped by 1 becomes
        // -2147483648.
        if (lengthSteps)
            parameters_.setComparisonLengthText(std::to_string(wrapAdd(parameters_.ComparisonLength(), lengthSteps)));
        if (heightSteps)
            parameters_.setComparisonHeightText(std::to_string(wrapAdd(parameters_.ComparisonHeight(), heightSteps)));
    });
}

void DrawnStudy::open(StudyOpening opening)
{
    guarded([&] {
        if (const auto row = run_.session().participantRow(); row && opening.form.asks())
            opening.earlier = ParticipantAnswers{row->consented, row->answers};
    });
    // Outside the guard, so the engine opens even when reading the row threw.
    engine_.open(std::move(opening));
}

void DrawnStudy::answered(const ParticipantAnswers& answers)
{
    guarded([&] {
        run_.session().keepParticipant(engine_.form().columns(), answers.consented, answers.answers, localTime_());
    });
}

bool DrawnStudy::record()
{
    // Read before recording: if run_.record throws, the assignment never happens and this value is
    // returned, so a failed write still makes the next trial due.
    bool due = run_.session().trialUnderWay();
    guarded([&] {
        due = run_.record(parameters_.ComparisonLength(), parameters_.ComparisonHeight(), screen_, clock_(),
                          localTime_(), frames_.timing());
    });
    return due;
}

bool DrawnStudy::answer(bool comparisonLonger)
{
    // The same fallback as in record(), but for a forced choice.
    bool due = run_.session().choiceUnderWay();
    guarded([&] {
        due = run_.answer(comparisonLonger, parameters_.ComparisonLength(), parameters_.ComparisonHeight(), screen_,
                          clock_(), localTime_(), frames_.timing());
    });
    return due;
}

}  // namespace yabane
