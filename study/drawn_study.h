#pragma once

// A participant's study without a window: the engine, the measuring run and the two images, drawn
// as the main window draws them. A planned trial is presented as the window presents it: its
// fields' texts set, one test draw, its start sizes set inside the draw's preset (no step); a step
// is the comparison's spin value moved by one and the comparison drawn again. What the window's
// event boundary does for its handlers, this does for the host's calls: a failure is kept as a
// message for the page to show (messages()), and the trial it concerned stays in the session,
// unsaved where its write failed. The browser's study runs on it; tests drive it as the
// participant's view would.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stimulus/canvas.h"
#include "stimulus/parameters.h"
#include "study/engine.h"
#include "study/frame_clock.h"
#include "study/run.h"

namespace yabane {

class DrawnStudy : private StudyHost {
public:
    // clock: seconds of a monotonic clock; localTime: the ISO 8601 time a trial is recorded at.
    DrawnStudy(StudyEngine::Clock clock, std::function<std::string()> localTime, MeasuringRun::SeedSource newSeed = {});
    DrawnStudy(const DrawnStudy&) = delete;
    DrawnStudy& operator=(const DrawnStudy&) = delete;

    MeasuringRun& run() { return run_; }
    const MeasuringRun& run() const { return run_; }
    StudyEngine& engine() { return engine_; }
    const StudyEngine& engine() const { return engine_; }
    // The engine's display: its timers in frames; each trial is recorded with its frames.
    FrameClock& frames() { return frames_; }
    const FrameClock& frames() const { return frames_; }
    const Canvas& test() const { return test_; }
    const Canvas& comparison() const { return comparison_; }
    const PlainParameters& parameters() const { return parameters_; }
    // The screen each trial is recorded as seen on.
    void setScreen(ScreenInfo screen) { screen_ = std::move(screen); }
    // Opens the engine: a participant whose row the session keeps from before is not asked again.
    // A row that cannot be read is a message, and the participant is asked.
    void open(StudyOpening opening);

    // The failures since the last call, oldest first, each its message and cause.
    std::vector<Error> takeMessages();

private:
    std::optional<TrialLayout> presentNext() override;
    bool planned() const override { return run_.plan() != nullptr; }
    PlanCount progress() const override { return run_.count(); }
    void step(int lengthSteps, int heightSteps) override;
    bool record() override;
    bool answer(bool comparisonLonger) override;
    void shown(double now) override { run_.frameShown(now); }
    void paused(double seconds) override { run_.paused(seconds); }
    void leftTrial() override { run_.leftTrial(); }
    void returned(double seconds) override { run_.returned(seconds); }
    void answered(const ParticipantAnswers& answers) override;
    void declined() override {}

    // Runs what may fail as the window's boundary does: the failure becomes a message.
    void guarded(const std::function<void()>& action);
    void testDraw(const Presentation* presentation);

    StudyEngine::Clock clock_;
    std::function<std::string()> localTime_;
    MeasuringRun run_;
    StudyEngine engine_;
    FrameClock frames_{engine_};
    PlainParameters parameters_;
    Canvas test_, comparison_;
    ScreenInfo screen_;
    bool presetting_ = false;
    std::vector<Error> messages_;
};

}  // namespace yabane
