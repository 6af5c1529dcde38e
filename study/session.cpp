/*
 * Holds one participant's sitting in memory and moves its trials into a results file. A trial is
 * started, told of its frames and comparison changes, then turned into a full line by recordTrial,
 * which both record and answer call; keep adds the line to the session's list before writePending
 * tries to write it. A failed or impossible write therefore leaves the line waiting, marked
 * unsaved, until a later write succeeds, a file is opened or writeRecovery puts it elsewhere.
 * Opening results goes through adopt, which merges the file's lines with recovered and waiting
 * ones, so the lists of trials that count, and the numbers given next, take account of all three.
 */
#include "study/session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <tuple>
#include <set>

#include "base/unsafe_text.h"
#include "results/participants_file.h"
#include "study/recovery.h"
#include "study/results_header.h"

namespace yabane {
namespace {

// Thrown by writePending when a trial or participant row waits and no file is open. Its promise
// that the trial is kept holds because keep stores the line before it tries to write. The type is
// local to this source file, so callers elsewhere catch it as Error.
class NoResultsFileError : public Error {
public:
    NoResultsFileError()
        : Error({"記録先のファイルが選ばれていません", "no results file is chosen"},
                Words{"試行は記録ファイルが選ばれるまで保たれます", "the trial is kept until a results file is chosen"})
    {}
};

}  // namespace

MeasurementSession::MeasurementSession()
{
    // Two 32-bit draws make one 64-bit id. It is printed with its leading zeros, so an id of 0x2a
    // becomes 000000000000002a: 16 digits and the terminator fill the 17 bytes.
    std::random_device random;
    const std::uint64_t id = (std::uint64_t{random()} << 32) ^ random();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(id));
    id_ = hex;
}

void MeasurementSession::openResults(const std::string& path, WriteFunction write)
{
    // The file this session holds, opened again (another program cut it short, say): its lock is
    // let go first, or the session would be refused by its own.
    if (file_ && file_->path() == path)
        file_.reset();
    std::vector<Trial> lines;
    // The constructor fills lines from the file. When it throws for a path other than the current
    // one, the session still holds its current file and lists, since adopt has not run yet.
    auto file = std::make_unique<ResultsFile>(path, resultsHeader(), lines, std::move(write));
    // Must be in place before adopt, whose closing writePending also writes a waiting participant
    // row and passes over it while there is no participants file.
    participants_ = std::make_unique<ParticipantsFile>(participantsPathFor(path));
    adopt(std::move(file), std::move(lines), recoveriesBeside(path));
}

// The same for sinks the caller supplies, which the session then owns. No recovery files are
// looked for, and participants may be null: a participant row then goes on waiting.
void MeasurementSession::openResults(std::unique_ptr<TrialSink> sink, std::vector<Trial> lines,
                                     std::unique_ptr<ParticipantSink> participants)
{
    participants_ = std::move(participants);
    adopt(std::move(sink), std::move(lines), {});
}

std::optional<ParticipantRecord> MeasurementSession::participantRow() const
{
    return participants_ ? participants_->find(participant_) : std::nullopt;
}

// The row is stored first and then written, so a write that throws leaves it pending for the next
// writePending. A second call before that replaces the waiting row.
void MeasurementSession::keepParticipant(const std::vector<std::string>& fields, bool consented,
                                         std::vector<std::string> answers, const std::string& recordedAt)
{
    pendingRow_ = PendingRow{fields, {participant_, id_, recordedAt, consented, std::move(answers)}};
    writePending();
}

void MeasurementSession::writeParticipant()
{
    if (!pendingRow_ || !participants_)
        return;
    participants_->keep(pendingRow_->fields, pendingRow_->record);
    // Cleared only once keep has returned: if it throws, the row is still there to try again.
    pendingRow_.reset();
}

// The order matters: the file's own lines, then recovered ones, then waiting trials under new
// numbers, then the sorted lists, and the write last.
void MeasurementSession::adopt(std::unique_ptr<TrialSink> sink, std::vector<Trial> lines,
                               std::vector<std::string> recoveries)
{
    file_ = std::move(sink);
    recoveries_ = std::move(recoveries);
    voidLines_ = std::size_t(
        std::count_if(lines.begin(), lines.end(), [](const Trial& t) { return t.status == TrialStatus::Void; }));
    // The trials a recovery file beside it holds count as the file's, but for those the file holds
    // itself (copied back into it): a plan resumed does none of them again.
    recoveredNext_ = 1;
    if (!recoveries_.empty()) {
        std::set<std::tuple<std::string, std::string, int, int>> held;
        for (const auto& t : lines)
            held.insert({t.participant.str(), t.session.str(), t.number, int(t.status)});
        // A line is known by participant, session, number and status together. Status is part of
        // the key so that trial 7 and the line voiding trial 7 are both taken in, while a line
        // found in two recovery files is taken once.
        for (const auto& recovery : recoveries_)
            for (auto& t : readResultsLines(recovery))
                if (held.insert({t.participant.str(), t.session.str(), t.number, int(t.status)}).second) {
                    recoveredNext_ = std::max(recoveredNext_, std::int64_t{t.number} + 1);
                    lines.push_back(std::move(t));
                }
    }
    // Numbers of trials kept unsaved follow the new file's and this session's own saved trials'
    // (a file cut short by another program no longer holds them, but they were written under
    // these numbers and may be restored from a copy): no number of the session is given twice (as
    // far as numbers go: past the last, the record is refused, below).
    std::int64_t next = std::max<std::int64_t>(file_->nextTrialNumber(), recoveredNext_);
    // With a file whose next number is 5 and a saved trial of this session numbered 7, next
    // becomes 8, and two waiting trials get 8 and 9.
    for (const auto& t : trials_)
        if (t.saved)
            next = std::max(next, std::int64_t{t.trial.number} + 1);
    for (auto& t : trials_)
        if (!t.saved) {
            t.trial.number = int(std::min<std::int64_t>(next++, kMostTrialNumber));
            lines.push_back(t.trial);
        }
    // The lists are about to be replaced, so whatever was worked out at an earlier revision is out
    // of date.
    ++revision_;
    SortedLines sorted = sortLines(std::move(lines));
    valid_ = std::move(sorted.valid);
    practice_ = std::move(sorted.practice);
    // Last because it may throw: the new file, the numbers and the lists are by then complete, and
    // what could not be written is still marked unsaved.
    writePending();
}

void MeasurementSession::setViewing(std::optional<double> distanceMm, std::optional<double> pitchMm)
{
    distanceMm_ = distanceMm;
    pitchMm_ = pitchMm;
}

// These values are read when a trial is recorded, not when it starts, so a call in the middle of a
// trial changes what that trial is recorded under.
void MeasurementSession::setPlan(std::string plan, std::optional<std::uint64_t> seed, std::string sha256)
{
    plan_ = std::move(plan);
    seed_ = seed;
    planSha256_ = std::move(sha256);
}

// Replaces any trial under way without recording it. Everything measured during a trial is cleared
// here, or pauses, steps and frame times of the one before would be counted in this one.
void MeasurementSession::trialStarted(const Condition& condition, int comparisonStart, std::int32_t length,
                                      std::int32_t height, double now, const TrialPlacement& placement)
{
    placement_ = placement;
    pausedSeconds_ = 0;
    awayTimes_ = 0;
    awaySeconds_ = 0;
    changes_.clear();
    started_ = true;
    condition_ = condition;
    start_ = comparisonStart;
    startLength_ = length;
    startHeight_ = height;
    steps_ = 0;
    startedAt_ = now;
    shownAt_.reset();
    lastShownAt_.reset();
}

void MeasurementSession::trialShown(double now)
{
    if (!started_)
        return;
    // The first frame is kept for the trial's duration and trace, the latest for the reaction
    // time. Frames reported with no trial under way are ignored.
    if (!shownAt_)
        shownAt_ = now;
    lastShownAt_ = now;
}

void MeasurementSession::comparisonChanged(std::int32_t length, std::int32_t height, double now)
{
    ++steps_;
    changes_.push_back({now, {length, height}});
}

// One past the highest number in the file, the recoveries and the session's list. With 13, 16 and
// a last session trial of 14 it gives 16. The sums are 64-bit so that adding one to the largest
// int cannot overflow before the limit is tested.
int MeasurementSession::nextNumber() const
{
    std::int64_t next = file_ ? std::max<std::int64_t>(file_->nextTrialNumber(), recoveredNext_) : 1;
    for (const auto& t : trials_)
        next = std::max(next, std::int64_t{t.trial.number} + 1);
    if (next > kMostTrialNumber)
        throw Error({"記録ファイルの試行番号は " + std::to_string(kMostTrialNumber) +
                         " までです。新しい記録ファイルを選んでください",
                     "a results file numbers its trials up to " + std::to_string(kMostTrialNumber) +
                         ": choose a new results file"});
    return int(next);
}

bool MeasurementSession::hasPending() const
{
    return std::any_of(trials_.begin(), trials_.end(), [](const SessionTrial& t) { return !t.saved; });
}

std::size_t MeasurementSession::unsavedTrials() const
{
    return std::size_t(std::count_if(trials_.begin(), trials_.end(), [](const SessionTrial& t) { return !t.saved; }));
}

std::size_t MeasurementSession::voidedTrials() const
{
    // Voids already in the file are counted in voidLines_, waiting ones in the loop below.
    // writePending moves a void from one count to the other as it writes it, so the total stays
    // the same.
    std::size_t voided = file_ ? voidLines_ : 0;
    for (const SessionTrial& t : trials_)
        voided += !t.saved && t.trial.status == TrialStatus::Void;
    return voided;
}

// The trials that count follow each kept line as it comes, so that no record goes through them all.
void MeasurementSession::keep(Trial trial)
{
    ++revision_;
    if (trial.status == TrialStatus::Void) {
        const auto voids = [&](const Trial& t) {
            return t.participant == trial.participant && t.session == trial.session && t.number == trial.number;
        };
        // The voided trial leaves the lists here, while its original line stays in trials_ and the
        // void is added after it as a line of its own.
        std::erase_if(valid_, voids);
        std::erase_if(practice_, voids);
    } else {
        (trial.status == TrialStatus::Practice ? practice_ : valid_).push_back(trial);
    }
    // Stored as unsaved before the write is tried. If writePending throws, the trial is already in
    // the lists and a later call writes it.
    trials_.push_back({std::move(trial), false});
    writePending();
}

const SessionTrial& MeasurementSession::record(std::int32_t length, std::int32_t height, double now,
                                               const std::string& recordedAt, const FrameTiming& timing)
{
    if (!started_)
        throw Error({"テスト刺激を描画してから記録してください", "draw the test figure before recording"});
    if (choiceUnderWay())
        throw Error({"強制選択の試行は、参加者画面で参加者が ← → で答えます",
                     "a forced-choice trial is answered by the participant with Left or Right in the participant's "
                     "view"});
    return recordTrial(length, height, now, recordedAt, timing, nullptr);
}

const SessionTrial& MeasurementSession::answer(bool comparisonLonger, const MethodCells& outcome, std::int32_t length,
                                               std::int32_t height, double now, const std::string& recordedAt,
                                               const FrameTiming& timing)
{
    if (!choiceUnderWay())
        throw Error({"答えを待っている強制選択の試行がありません", "no forced-choice trial is waiting for an answer"});
    return recordTrial(length, height, now, recordedAt, timing, &outcome, comparisonLonger);
}

const SessionTrial& MeasurementSession::recordTrial(std::int32_t length, std::int32_t height, double now,
                                                    const std::string& recordedAt, const FrameTiming& timing,
                                                    const MethodCells* outcome, bool comparisonLonger)
{
    // This check and nextNumber can throw while started_ is still true, so the trial stays under
    // way and can be recorded once the cause is put right.
    checkParticipantId(participant_);
    Trial t;
    t.participant = participant_;
    t.session = id_;
    t.number = nextNumber();
    t.recordedAt = recordedAt;
    t.condition = condition_;
    t.comparisonStart = start_;
    t.comparisonLength = length;
    t.comparisonHeight = height;
    t.startLength = startLength_;
    t.startHeight = startHeight_;
    t.steps = steps_;
    // A trial with no frame reported is timed from its start instead.
    const double from = shownAt_.value_or(startedAt_);
    t.seconds = now - from;
    t.viewingDistanceMm = distanceMm_;
    t.pixelPitchMm = pitchMm_;
    t.monitor = display_.monitor;
    t.surroundCdM2 = display_.surroundCdM2;
    t.figureCdM2 = display_.figureCdM2;
    t.chinRest = display_.chinRest;
    t.plan = plan_;
    t.seed = seed_;
    // Counts the lines that are not voids, plus one. Undoing does not lower it: after two trials
    // and an undo of the second, the next trial has index 3.
    t.sessionIndex =
        static_cast<int>(std::count_if(trials_.begin(), trials_.end(),
                                       [](const SessionTrial& s) { return s.trial.status != TrialStatus::Void; })) +
        1;
    t.shownAtSeconds = from;
    t.recordedAtSeconds = now;
    t.screen = screen_.description;
    t.screenDpr = screen_.devicePixelRatio;
    t.screenHz = screen_.refreshHz;
    t.screenMm = screen_.millimetres;
    t.blankMs = screen_.blankMs;
    t.breakEvery = screen_.breakEvery;
    t.surroundGrey = screen_.surroundGrey;
    t.userAgent = screen_.userAgent;
    t.pixelsExact = screen_.pixelsExact;
    t.vsync = screen_.vsync;
    t.setting = screen_.setting;
    t.linkIds = screen_.linkIds;
    // Filled only where focus was watched: a zero written otherwise would read as a participant
    // who never looked away.
    if (screen_.focusWatched) {
        t.focusLost = awayTimes_;
        t.awaySeconds = awaySeconds_;
    }
    if (const auto& check = screen_.check) {
        t.checkAt = check->at;
        t.checkHz = check->refreshHz;
        t.checkSdMs = check->intervalSdMs;
        t.checkLate = check->late;
        t.checkIntervals = check->intervals;
        t.checkVsync = check->synchronised;
    }
    t.refreshHz = timing.refreshHz;
    t.frames = timing.frames;
    t.droppedFrames = timing.droppedFrames;
    t.onsetSeconds = timing.onsetSeconds;
    t.offsetSeconds = timing.offsetSeconds;
    t.durationFrames = timing.durationFrames;
    t.version = version_;
    t.planSha256 = planSha256_;
    t.status = placement_.practice ? TrialStatus::Practice : TrialStatus::Recorded;
    t.comparisonLeft = placement_.comparisonLeft;
    t.exclusions = placement_.exclusions;
    t.offsetX = placement_.offsetX;
    t.offsetY = placement_.offsetY;
    t.pausedSeconds = pausedSeconds_;
    t.method = placement_.method;
    if (outcome) {
        t.level = placement_.level;
        t.staircase = placement_.staircase;
        t.durationMs = placement_.durationMs;
        t.rule = placement_.rule;
        t.comparisonLonger = comparisonLonger;
        // Measured from the latest frame, unlike seconds. First shown at 10.0, last at 10.5 and
        // answered at 11.25 gives 1.25 seconds and 750 ms.
        t.rtMs = (now - lastShownAt_.value_or(from)) * 1000;
        t.methodCells = *outcome;
    }
    // The start at the first frame, then every change, in milliseconds from the first frame.
    const auto item = [&](double at, std::int32_t l, std::int32_t h) {
        // A change made before the first frame would have a negative time and is written as 0.
        const auto ms = static_cast<long long>(std::llround(std::max(0.0, at - from) * 1000));
        return std::to_string(ms) + ":" + std::to_string(l) + "\u00d7" + std::to_string(h);
    };
    // A start of 200 by 20 lengthened to 210 after 0.35 s reads 0:200×20 350:210×20.
    t.trace = item(from, startLength_, startHeight_);
    for (const auto& [at, size] : changes_) {
        t.trace += ' ';
        t.trace += item(at, size.first, size.second);
    }
    // Ended before keep, which may throw on writing: the trial is then already stored, and
    // recording again must not store it twice.
    started_ = false;
    keep(t);
    return trials_.back();
}

bool MeasurementSession::undoLast(const std::string& recordedAt)
{
    const std::vector<Trial>&valid = valid_, &practice = practice_;
    for (auto it = trials_.rbegin(); it != trials_.rend(); ++it) {
        if (it->trial.status == TrialStatus::Void)
            continue;
        // A trial in neither list has been voided already. After trials 1 and 2 and an undo of 2,
        // the next undo passes the void line and trial 2, and voids trial 1.
        const bool counts =
            std::any_of(valid.begin(), valid.end(), [&](const Trial& v) { return v.number == it->trial.number; }) ||
            std::any_of(practice.begin(), practice.end(), [&](const Trial& v) { return v.number == it->trial.number; });
        if (!counts)
            continue;
        Trial voiding = it->trial;
        voiding.status = TrialStatus::Void;
        voiding.recordedAt = recordedAt;
        keep(voiding);
        // keep has just added to trials_, which the loop is walking, so the loop must end here.
        return true;
    }
    return false;
}

// Either returns true or throws. With nothing waiting it succeeds even without a file.
bool MeasurementSession::writePending()
{
    if (!hasPending() && !pendingRow_)
        return true;
    if (!file_)
        throw NoResultsFileError();
    for (auto& t : trials_) {
        if (t.saved)
            continue;
        file_->append(t.trial);
        // Marked one by one, straight after its append: if the third of five fails, the next call
        // begins at the third and writes no line twice.
        t.saved = true;
        voidLines_ += t.trial.status == TrialStatus::Void;
    }
    writeParticipant();
    return true;
}

std::string MeasurementSession::writeRecovery()
{
    std::vector<Trial> none;  // a recovery file is new: it holds no line before these
    ResultsFile recovery(recoveryPath(file_ ? file_->path() : std::string(), id_), resultsHeader(), none);
    for (auto& t : trials_) {
        if (t.saved)
            continue;
        recovery.append(t.trial);
        // Once in the recovery file the trial no longer counts as waiting, so writePending will
        // not also append it to the results file.
        t.saved = true;
    }
    return recovery.path();
}

void checkParticipantId(const std::string& id)
{
    // A record is one line of the file: no cell of ours may break it.
    if (id.find_first_of("\r\n") != std::string::npos)
        throw Error({"参加者IDに改行は使えません", "a participant ID cannot hold a line break"});
    if (const auto unsafe = unsafeCharacter(id))
        throw Error(Words{"参加者IDに使えない文字があります（", "a participant ID cannot hold "} + *unsafe +
                    Words{"）", ""});
}

std::string localTimeIso8601()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char time[32], zone[16];
    std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%S", &local);
    // When the system cannot tell the zone, %z gives nothing and the time is returned without an
    // offset.
    const std::size_t zoneLength = std::strftime(zone, sizeof zone, "%z", &local);
    std::string text(time);
    if (zoneLength == 5) {  // +0900 is written +09:00
        text.append(zone, 3);
        text += ':';
        text.append(zone + 3, 2);
    }
    return text;
}

}  // namespace yabane
