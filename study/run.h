#pragma once

// A measuring run: the session (results file, participant, trials), the plan being run, and the
// rules between them, with no window. Windows tell it what happened (a test draw finished, the
// comparison stepped, a frame reached the screen, the participant recorded) and ask it what to
// show next.
//
// The seed of a plan is the one given, else the one this participant ran the plan with in the
// results file, else a new one. A plan is resumed from the results file alone: the next trial is
// the first of the seeded order that the file does not yet hold (plan_progress.h). Starting a plan
// that fails changes nothing: the plan running before and the trial under way stay as they were.
//
// A forced-choice trial's level is the plan's (constant stimuli), or its staircase's or QUEST's
// next, replayed from the answers in the results file (forced_choice.h).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stimulus/parameters.h"
#include "study/methods/choice_method.h"
#include "study/plan.h"
#include "study/plan_progress.h"
#include "study/presentation.h"
#include "study/progress.h"
#include "study/session.h"

namespace yabane {

// The plan's file holds other content than the trials recorded under its name were run with.
class PlanChangedError : public Error {
public:
    PlanChangedError(const std::string& name, const std::string& recorded, const std::string& now);
};

struct RunningPlan {
    std::string path;    // as given
    std::string name;    // the plan's file name, written with every trial
    std::string sha256;  // the first 16 hex digits of the SHA-256 of its bytes
    std::vector<PlannedCondition> conditions;
    std::vector<PlannedTrial> order;
    std::uint64_t seed = 0;
};

// The plan file read and checked, its name and digest taken, no order made yet. Throws Error (or
// PlanError) naming the file: a pipe, device or folder, too large, a name that cannot be written,
// a row that does not read.
RunningPlan readPlanFile(const std::string& path);

class MeasuringRun {
public:
    // Where a new seed comes from when neither the caller nor the results file gives one.
    using SeedSource = std::function<std::uint64_t()>;
    explicit MeasuringRun(SeedSource newSeed = {});

    MeasurementSession& session() { return session_; }
    const MeasurementSession& session() const { return session_; }

    // Reads and checks the plan file and chooses its seed. Throws Error when no results file is
    // open, no participant is set, the file cannot be read or every trial of the plan is recorded, PlanError for a bad
    // row, and PlanChangedError when this participant's trials of a plan of that name were run with other content,
    // unless it is to start as a new plan (then a new seed unless one is given).
    void startPlan(const std::string& path, std::optional<std::uint64_t> seed, bool asNewPlan = false);
    const RunningPlan* plan() const { return plan_ ? &*plan_ : nullptr; }
    // The positions in the plan's order not yet recorded; empty without a plan. Worked out again
    // when the session changes, but for a trial of a fixed method just recorded, whose place is
    // taken from them: a record costs no pass over the plan and the file.
    const std::vector<std::size_t>& trialsLeft() const;
    // The plan's trials that are not practice, and how many of them are still to run.
    std::size_t plannedTrials() const;
    std::size_t plannedTrialsLeft() const;
    // How far the plan has come: its trials recorded, what is left (a most where a staircase or
    // QUEST row runs), practice apart. All zero without a plan.
    PlanCount count() const;
    // The plan's next trial; none without a plan or when every planned trial is recorded.
    std::optional<Presentation> nextPresentation() const;
    // A test draw ran to its end on these parameters at the time now (seconds, monotonic clock):
    // a trial starts with the fields as parsed and the comparison at its start size, and with the
    // placement of the planned trial drawn (its side, offsets and method, recorded with it); a draw
    // of the experimenter's own (none) keeps the placement of the trial on screen. A draw whose
    // fields do not parse starts none.
    void testDrawn(const StimulusParameters& parameters, double now, const Presentation* presentation = nullptr);
    void frameShown(double now) { session_.trialShown(now); }
    void comparisonStepped(std::int32_t length, std::int32_t height, double now)
    {
        session_.comparisonChanged(length, height, now);
    }
    void paused(double seconds) { session_.paused(seconds); }
    void leftTrial() { session_.leftTrial(); }
    void returned(double seconds) { session_.returned(seconds); }

    // Records the trial under way with the comparison as it stands and the screen it is seen on.
    // Returns whether a trial was under way: it is then recorded, or kept
    // unsaved when the write fails (which throws), and the next trial is due either way. Throws
    // Error when no trial is under way.
    bool record(std::int32_t length, std::int32_t height, const ScreenInfo& screen, double now,
                const std::string& recordedAt, const FrameTiming& timing = {});
    // Records the forced-choice trial under way with the participant's answer, and with it what the
    // answer makes of its staircase (reversal, estimate) or QUEST (posterior mean and SD). Returns
    // and throws as record() does.
    bool answer(bool comparisonLonger, std::int32_t length, std::int32_t height, const ScreenInfo& screen, double now,
                const std::string& recordedAt, const FrameTiming& timing = {});
    // Voids the last trial that counts; false when there is none. Throws as the session does.
    bool undoLast(const std::string& recordedAt) { return session_.undoLast(recordedAt); }

private:
    // A forced-choice trial's track after the answers the file holds.
    std::unique_ptr<ChoiceTrack> trackOf(const PlannedTrial& trial) const;

    SeedSource newSeed_;
    MeasurementSession session_;
    std::optional<RunningPlan> plan_;
    std::vector<Condition> parsed_;  // the plan's conditions, parsed once
    // The plan's trials left as last worked out, and the session's revision and plan they are of:
    // every screen asks for them, each trial changes them once.
    struct Left {
        std::uint64_t revision = 0;
        std::uint64_t plan = 0;
        std::vector<std::size_t> places;
    };
    mutable std::optional<Left> left_;
    // The trial just recorded (the session at revisionBefore before it) takes its place from the
    // trials left, as working them out again would; they are worked out again where it cannot.
    void takePlace(const Trial& recorded, std::uint64_t revisionBefore);
    // The run of the plan started (there must be one): the trials it holds count for it.
    PlanRun planRun() const;
    std::uint64_t planSerial_ = 0;
    TrialPlacement placement_;
    std::optional<std::size_t> shownPosition_;  // the forced-choice trial's place in the order
};

}  // namespace yabane
