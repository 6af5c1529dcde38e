#pragma once

// A measuring session: the trials recorded while the program runs, the results file they go to,
// and the trial under way.
//
// A trial starts with every test draw and counts the comparison's changes until it is recorded.
// A recorded trial is appended to the results file at once. When that fails, it is kept here,
// marked as not saved, and written (in order) as soon as a later write succeeds or another file
// is chosen; nothing recorded is dropped.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "results/participant_id.h"
#include "results/participant_sink.h"
#include "results/results_file.h"
#include "results/trial.h"
#include "study/presentation.h"

namespace yabane {

// A timing check's figures as trials record them (study/timing_check.h).
struct TimingCheckRecord {
    std::string at;
    std::optional<double> refreshHz, intervalSdMs;
    int late = 0, intervals = 0;
    bool synchronised = false;
};

// The screen a trial is seen on, as the window system reports it.
struct ScreenInfo {
    std::string description;  // "HDMI-1 1920x1080": its name and size in device pixels
    std::optional<double> devicePixelRatio, refreshHz;
    std::string millimetres;  // "527x296", empty when unknown
    // How the participant's view showed the trial; none where it was seen in the main window.
    std::optional<int> blankMs, breakEvery, surroundGrey;
    // A browser's: its user agent, and whether one image pixel is one screen pixel there.
    std::string userAgent;
    std::optional<bool> pixelsExact;
    // Whether the view's frames were swaps synchronised to the display; none where not counted.
    std::optional<bool> vsync;
    // "desktop" or "browser", recorded with every trial.
    std::string setting{};
    // The IDs the recruitment link gave, as its query writes them; empty where none.
    std::string linkIds{};
    // Whether the view watches the participant leave a trial (full screen, focus, visibility).
    bool focusWatched = false;
    // The last timing check of this screen, if any.
    std::optional<TimingCheckRecord> check{};
};

// What the experimenter knows of the display, where told; recorded with every trial.
struct DisplayNotes {
    std::string monitor;                            // its make and model
    std::optional<double> surroundCdM2, figureCdM2;  // luminances measured
    std::optional<bool> chinRest;
};

// How the view's frames showed one trial, where it counts them (results/trial.h).
struct FrameTiming {
    std::optional<double> refreshHz;
    std::optional<int> frames, droppedFrames;
    std::optional<double> onsetSeconds, offsetSeconds;
    std::optional<int> durationFrames;
};

struct SessionTrial {
    Trial trial;
    bool saved = false;
};

class MeasurementSession {
public:
    // A session with a new random identifier, written with each of its trials.
    MeasurementSession();
    const std::string& id() const { return id_; }

    // Opens (or creates) the results file; the trials not yet saved are written to it. Throws as
    // ResultsFile does, and StreamWriteError when the trials kept cannot be written; the file
    // stays chosen then. The file it holds may be opened again (after another program changed
    // it); refused then, the session holds none.
    void openResults(const std::string& path, WriteFunction write = {});
    // The same with a sink of another kind (a browser's storage) and the lines it handed over when
    // opened, and the participants' rows with it (none: none kept). A results file's participants
    // file is the one beside it.
    void openResults(std::unique_ptr<TrialSink> sink, std::vector<Trial> lines,
                     std::unique_ptr<ParticipantSink> participants = {});
    const TrialSink* results() const { return file_.get(); }
    const ParticipantSink* participants() const { return participants_.get(); }
    // The recovery files (study/recovery.h) beside the results file as it was opened. Their trials
    // count with the file's (those the file does not hold itself), so a plan resumed does none of
    // them again. Throws as reading a results file does when one of them cannot be read.
    const std::vector<std::string>& recoveries() const { return recoveries_; }

    // The ID as every part takes it (results/participant_id.h): "S1 " is S1.
    void setParticipant(const std::string& id)
    {
        participant_ = participantIdOf(id);
        ++revision_;
    }
    // Changes with every change of the trials that count, the practice trials or the participant:
    // what is worked out from them may be kept until it changes.
    std::uint64_t revision() const { return revision_; }
    const std::string& participant() const { return participant_; }
    void setViewing(std::optional<double> distanceMm, std::optional<double> pitchMm);
    void setDisplay(DisplayNotes display) { display_ = std::move(display); }
    void setPlan(std::string plan, std::optional<std::uint64_t> seed, std::string sha256 = {});
    void setScreen(ScreenInfo screen) { screen_ = std::move(screen); }
    void setVersion(std::string version) { version_ = std::move(version); }

    // A test draw has shown the condition, the comparison at its start size, at the time now
    // (seconds of a monotonic clock).
    void trialStarted(const Condition& condition, int comparisonStart, std::int32_t length, std::int32_t height,
                      double now, const TrialPlacement& placement = {});
    // The first frame of the trial is on screen. A forced-choice trial shown again (after a pause)
    // has its answer's time counted from its latest first frame.
    void trialShown(double now);
    // The comparison changed to this size: a step, and an item of the trial's trace.
    void comparisonChanged(std::int32_t length, std::int32_t height, double now);
    // The trial spent this long on the pause screen.
    void paused(double seconds) { pausedSeconds_ += seconds; }
    // The participant left the trial (full screen, focus, visibility), and came back after this
    // long.
    void leftTrial() { ++awayTimes_; }
    void returned(double seconds) { awaySeconds_ += seconds; }
    bool trialUnderWay() const { return started_; }

    // Records the trial under way with the comparison as it stands; recordedAt is the local time,
    // ISO 8601. Throws Error when no trial is under way. The trial is kept whatever happens next:
    // without a results file it throws Error, and StreamWriteError when the write fails.
    const SessionTrial& record(std::int32_t length, std::int32_t height, double now, const std::string& recordedAt,
                               const FrameTiming& timing = {});
    // Records the forced-choice trial under way with its answer (comparisonLonger: the comparison
    // looked longer) and the comparison as it stands; its response time runs from the first frame
    // (of the showing answered). Throws as record() does, and Error when the trial under way is
    // none or an adjustment, which record() takes.
    const SessionTrial& answer(bool comparisonLonger, const MethodCells& outcome, std::int32_t length,
                               std::int32_t height, double now, const std::string& recordedAt,
                               const FrameTiming& timing = {});
    // The trial under way is a forced choice.
    bool choiceUnderWay() const { return started_ && isForcedChoice(placement_.method); }

    // The participant's row kept in an earlier session (a resume), if any. Throws Error when the
    // participants' rows cannot be read.
    std::optional<ParticipantRecord> participantRow() const;
    // Keeps the participant's row under these fields (the form's, then the questions after): the
    // participant's row kept before is completed, keeping its session and time, else a row of
    // this session is added. A row that cannot be kept waits, and is written with the next trial
    // or writePending(); this throws then, as a trial's write does.
    void keepParticipant(const std::vector<std::string>& fields, bool consented, std::vector<std::string> answers,
                         const std::string& recordedAt);
    // A participant's row waits unsaved.
    bool participantUnsaved() const { return pendingRow_.has_value(); }

    // Voids the last trial of this session that counts (practice included), with a line of its
    // own. Returns false when there is none. Throws as record() does.
    bool undoLast(const std::string& recordedAt);

    // Writes what is kept (the trials, then a participant's row); true when nothing is left
    // unsaved. Throws StreamWriteError.
    bool writePending();
    // The program must end and no one can be asked: writes what waits unsaved, in order, into a
    // recovery file of its own (study/recovery.h), where it is then saved, and returns its path.
    // Throws as ResultsFile does; what could not be written still waits.
    std::string writeRecovery();
    bool hasPending() const;
    // The trials recorded here that wait unsaved.
    std::size_t unsavedTrials() const;
    // The void lines: the file's, and this session's still unsaved.
    std::size_t voidedTrials() const;

    const std::vector<SessionTrial>& trials() const { return trials_; }
    // Every trial that counts: the file's and this session's not yet saved.
    const std::vector<Trial>& validTrials() const { return valid_; }
    // The same of the practice trials.
    const std::vector<Trial>& practiceTrials() const { return practice_; }

private:
    // Records the trial under way; outcome and comparisonLonger for a forced choice's answer.
    const SessionTrial& recordTrial(std::int32_t length, std::int32_t height, double now, const std::string& recordedAt,
                                    const FrameTiming& timing, const MethodCells* outcome,
                                    bool comparisonLonger = false);
    int nextNumber() const;
    // The sink chosen, and the recovery files beside it; the trials kept unsaved are written to it.
    void adopt(std::unique_ptr<TrialSink> sink, std::vector<Trial> lines, std::vector<std::string> recoveries);
    void keep(Trial trial);

    std::unique_ptr<TrialSink> file_;
    std::unique_ptr<ParticipantSink> participants_;
    struct PendingRow {
        std::vector<std::string> fields;
        ParticipantRecord record;
    };
    std::optional<PendingRow> pendingRow_;
    void writeParticipant();
    std::vector<std::string> recoveries_;
    std::int64_t recoveredNext_ = 1;  // one more than the largest number of the recovery files' trials
    std::string participant_;
    std::optional<double> distanceMm_, pitchMm_;
    DisplayNotes display_;

    std::string id_;
    std::string plan_, planSha256_;
    std::optional<std::uint64_t> seed_;
    ScreenInfo screen_;
    std::string version_;

    bool started_ = false;
    Condition condition_;
    int start_ = 0;
    std::int32_t startLength_ = 0, startHeight_ = 0;
    int steps_ = 0;
    double startedAt_ = 0;
    std::optional<double> shownAt_, lastShownAt_;
    TrialPlacement placement_;
    double pausedSeconds_ = 0;
    int awayTimes_ = 0;
    double awaySeconds_ = 0;
    std::vector<std::pair<double, std::pair<std::int32_t, std::int32_t>>> changes_;  // time, size

    std::vector<SessionTrial> trials_;
    // What validTrials() and practiceTrials() give: the trials of the file, of the recovery files
    // and of this session, held once (the sink keeps none).
    std::vector<Trial> valid_, practice_;
    std::size_t voidLines_ = 0;  // the sink's void lines, those appended since included
    std::uint64_t revision_ = 0;
};

// Throws Error for an ID that a results line cannot hold as it is shown: a line break, another
// control character, a byte that is not UTF-8 or a direction control (base/unsafe_text.h).
void checkParticipantId(const std::string& id);

// The local time as ISO 8601 with its offset: "2026-12-16T10:15:30+09:00".
std::string localTimeIso8601();

}  // namespace yabane
