// A session's trials in its results file: kept when a write fails, voided by session, written later.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/write_all.h"
#include "results/results_file.h"
#include "study/results_header.h"
#include "study/session.h"
#include "study/session_state.h"
#include "support/opened_results.h"
#include "support/error_message.h"
#include "support/temporary_folder.h"

namespace yabane {
namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Results : public ::testing::Test {
protected:
    std::string path() const { return folder / "r.csv"; }
    testing::TemporaryFolder folder;
};

class Session : public Results {
protected:
    Session() { session.setParticipant("P01"); }
    void adjust(std::int32_t pse)
    {
        Condition c;
        c.fields[static_cast<std::size_t>(IntegerField::RegionLength)] = 150;
        session.trialStarted(c, csSmaller, 120, 20, 1.0);
        session.comparisonChanged(121, 20, 1);
        session.record(pse, 20, 3.5, "2026-12-16T10:00:00+09:00");
    }
    MeasurementSession session;
};

TEST_F(Session, AFailedWriteKeepsTheTrialAndWritesItLater)
{
    {
        testing::OpenedResults created(path(), resultsHeader());
    }
    bool full = true;
    session.openResults(path(), [&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (full && size < 1000) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, size);
    });
    EXPECT_THROW(adjust(140), StreamWriteError);
    ASSERT_EQ(session.trials().size(), 1u);
    EXPECT_FALSE(session.trials()[0].saved);
    EXPECT_EQ(session.validTrials().size(), 1u);  // the summary still has it

    full = false;
    adjust(145);
    EXPECT_FALSE(session.hasPending());
    const auto lines = readResultsLines(path());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].comparisonLength, 140);
    EXPECT_EQ(lines[0].number, 1);
    EXPECT_EQ(lines[1].number, 2);
    EXPECT_EQ(lines[1].steps, 1);
    EXPECT_DOUBLE_EQ(lines[1].seconds, 2.5);
}

// At the file-size limit the record is an ordinary write error (the signal that would end the
// process is ignored, as the programs do): the trial is kept and nothing half written stays.
TEST_F(Session, AFileSizeLimitKeepsTheTrialUnsaved)
{
    ignoreWriteSignals();
    session.openResults(path());
    const std::string before = slurp(path());
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    limited.rlim_cur = before.size() + 100;  // less than a line
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    try {
        adjust(140);
        ADD_FAILURE() << "written past the limit";
    } catch (const StreamWriteError& e) {
        EXPECT_NE(e.cause().find(std::strerror(EFBIG)), std::string::npos) << e.cause();
    }
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
    EXPECT_TRUE(session.hasPending());
    EXPECT_EQ(slurp(path()), before);
    EXPECT_TRUE(session.writePending());
    EXPECT_EQ(readResultsLines(path()).size(), 1u);
}

TEST_F(Session, TrialsRecordedWithoutAFileAreWrittenToTheFileChosenLater)
{
    EXPECT_THROW(adjust(140), Error);
    EXPECT_TRUE(session.hasPending());
    session.openResults(path());
    EXPECT_FALSE(session.hasPending());
    EXPECT_EQ(readResultsLines(path()).size(), 1u);
}

TEST_F(Session, UndoAppendsAVoidingLineAndTheSummaryLeavesTheTrialOut)
{
    session.openResults(path());
    adjust(140);
    adjust(150);
    const std::string before = slurp(path());
    EXPECT_TRUE(session.undoLast("2026-12-16T10:01:00+09:00"));
    EXPECT_EQ(slurp(path()).substr(0, before.size()), before);
    const auto lines = readResultsLines(path());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].status, TrialStatus::Void);
    EXPECT_EQ(lines[2].number, 2);
    const auto valid = sortLines(lines).valid;
    ASSERT_EQ(valid.size(), 1u);
    EXPECT_EQ(valid[0].comparisonLength, 140);
    // A second undo voids the one before.
    EXPECT_TRUE(session.undoLast("2026-12-16T10:02:00+09:00"));
    EXPECT_TRUE(session.validTrials().empty());
    EXPECT_FALSE(session.undoLast("2026-12-16T10:03:00+09:00"));
}

TEST_F(Session, RecordingNeedsATrialUnderWay)
{
    session.openResults(path());
    EXPECT_THROW(session.record(100, 20, 1, "t"), Error);
    adjust(140);
    EXPECT_THROW(session.record(100, 20, 1, "t"), Error);  // the next trial starts with a draw
}

TEST(LocalTime, IsIso8601WithAnOffset)
{
    const std::string t = localTimeIso8601();
    ASSERT_EQ(t.size(), 25u) << t;
    EXPECT_EQ(t[10], 'T');
    EXPECT_TRUE(t[19] == '+' || t[19] == '-') << t;
    EXPECT_EQ(t[22], ':');
}

// A session refused a file holds none, and the first keeps its own.
TEST_F(Session, ASessionRefusedAFileHoldsNone)
{
    MeasurementSession second;
    session.openResults(path());
    EXPECT_THROW(second.openResults(path()), ResultsFileInUseError);
    EXPECT_EQ(second.results(), nullptr);
    EXPECT_NE(session.results(), nullptr);
}

// Another file refused leaves the one held and its trials counted: a plan goes on from them.
TEST_F(Session, AnotherFileRefusedLeavesTheFileHeldAndItsTrials)
{
    session.openResults(path());
    adjust(150);
    MeasurementSession other;
    other.openResults(folder / "other.csv");
    EXPECT_THROW(session.openResults(folder / "other.csv"), ResultsFileInUseError);
    EXPECT_EQ(session.results()->path(), path());
    EXPECT_EQ(session.validTrials().size(), 1u);
}

// A sink that keeps its lines in memory, as a browser's storage would, and refuses on demand.
class MemorySink : public TrialSink {
public:
    explicit MemorySink(std::vector<Trial> held = {}, const std::vector<int>& damaged = {}) : lines_(std::move(held))
    {
        for (int line : damaged)
            damaged_.push_back({line, {"壊れた行", "a damaged line"}});
    }
    const std::string& path() const override { return name_; }
    const std::vector<std::string>& header() const override { return header_; }
    // What it holds: the lines it was made with and those appended since.
    const std::vector<Trial>& lines() const { return lines_; }
    const std::vector<DamagedLine>& damagedLines() const override { return damaged_; }
    int nextTrialNumber() const override
    {
        int largest = 0;
        for (const auto& t : lines_)
            largest = std::max(largest, t.number);
        return largest + 1;
    }
    void append(const Trial& trial) override
    {
        if (*full)
            throw StreamWriteError(name_, ENOSPC);
        lines_.push_back(trial);
    }
    std::shared_ptr<bool> full = std::make_shared<bool>(false);

private:
    std::string name_ = "memory";
    std::vector<std::string> header_ = resultsHeader();
    std::vector<Trial> lines_;
    std::vector<DamagedLine> damaged_;
};

// The window's line on the session: the file, what waits unsaved, and the first ten lines that
// could not be read.
// A results file replaced under the session (cp r.csv r.new && mv r.new r.csv): the trial is not
// written into the file it no longer names; it waits unsaved until the file is opened again.
TEST_F(Session, ATrialRecordedAfterTheFileWasReplacedWaitsForItToBeOpenedAgain)
{
    session.openResults(path());
    adjust(140);
    {
        std::ofstream copy(path() + ".new", std::ios::binary);
        copy << slurp(path());
    }
    ASSERT_EQ(std::rename((path() + ".new").c_str(), path().c_str()), 0);
    EXPECT_THROW(adjust(145), ResultsFileChangedError);
    EXPECT_EQ(session.unsavedTrials(), 1u);
    session.openResults(path());
    EXPECT_FALSE(session.hasPending());
    const std::string text = slurp(path());
    EXPECT_NE(text.find(",140,"), std::string::npos);
    EXPECT_NE(text.find(",145,"), std::string::npos);
}

// When the program must end and no one can be asked, what waits goes into a results file of its
// own beside the session's, and the next open of the session's file names it.
TEST_F(Session, TrialsThatMustBeLeftGoToARecoveryFileThatTheNextOpenNames)
{
    bool full = false;
    session.openResults(path(), [&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (full) {
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, size);
    });
    adjust(140);
    full = true;
    EXPECT_THROW(adjust(145), StreamWriteError);
    EXPECT_THROW(adjust(150), StreamWriteError);
    EXPECT_THROW(session.undoLast("2026-12-16T10:05:00+09:00"), StreamWriteError);
    ASSERT_EQ(session.unsavedTrials(), 3u);

    const std::string recovery = session.writeRecovery();
    EXPECT_EQ(recovery, path() + ".unsaved-" + session.id() + ".csv");
    EXPECT_FALSE(session.hasPending());
    const auto kept = readResultsLines(recovery);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].comparisonLength, 145);
    EXPECT_EQ(kept[0].number, 2);  // numbered as they would have been in the file
    EXPECT_EQ(kept[1].comparisonLength, 150);
    EXPECT_EQ(kept[2].status, TrialStatus::Void);
    EXPECT_EQ(sortLines(kept).valid.size(), 1u);
    EXPECT_EQ(readResultsLines(path()).size(), 1u);

    std::ofstream(folder / "r.csv.notes.csv") << "not ours\n";
    session.openResults(folder / "other.csv");  // the session ends with r.csv
    MeasurementSession next;
    next.openResults(path());
    EXPECT_EQ(next.recoveries(), std::vector<std::string>{recovery});
    EXPECT_EQ(sessionStateWords(next).english,
              path() + "  r.csv.unsaved-" + session.id() + ".csv holds trials that were not saved in this file");
    // Its trials count with the file's (a plan resumed does none again), its void too, and the next
    // trial is numbered after them.
    EXPECT_EQ(next.validTrials().size(), 2u);
    next.setParticipant("P01");
    Condition c;
    next.trialStarted(c, csSmaller, 120, 20, 1.0);
    next.record(155, 20, 2.0, "2026-12-16T10:06:00+09:00");
    EXPECT_EQ(readResultsLines(path()).back().number, 4);
    // A recovery file copied back into the file counts once.
    {
        testing::OpenedResults file(folder / "merged.csv", resultsHeader());
        for (const auto& t : readResultsLines(path()))
            file.append(t);
        for (const auto& t : kept)
            file.append(t);
    }
    std::filesystem::copy_file(recovery, folder / ("merged.csv.unsaved-" + session.id() + ".csv"));
    MeasurementSession merged;
    merged.openResults(folder / "merged.csv");
    EXPECT_EQ(merged.validTrials().size(), 3u);
    EXPECT_TRUE(session.recoveries().empty());  // none beside other.csv
}

// Without a results file, the recovery file is made in the working folder.
TEST_F(Session, WithoutAFileTheRecoveryIsInTheWorkingFolder)
{
    EXPECT_THROW(adjust(150), Error);
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const std::string recovery = session.writeRecovery();
    std::filesystem::current_path(here);
    EXPECT_EQ(recovery, "unsaved-" + session.id() + ".csv");
    EXPECT_EQ(readResultsLines(folder / recovery).size(), 1u);
}

// Cut short by another program, the file the session holds is opened again by its path: the
// session's own lock does not refuse it, and what waited is written after a new header.
TEST_F(Session, TheFileItHoldsCanBeOpenedAgainAfterAnotherProgramCutIt)
{
    session.openResults(path());
    adjust(140);
    ASSERT_EQ(::truncate(path().c_str(), 0), 0);
    EXPECT_THROW(adjust(145), ResultsFileChangedError);
    EXPECT_EQ(session.unsavedTrials(), 1u);
    session.openResults(path());
    EXPECT_FALSE(session.hasPending());
    const auto lines = readResultsLines(path());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].comparisonLength, 145);
    // Numbered after the session's trial the cut took away, never as trial 1 again: a copy of
    // the file from before the cut and this one then hold no trial twice.
    EXPECT_EQ(lines[0].number, 2);
    adjust(150);
    EXPECT_EQ(readResultsLines(path()).back().number, 3);
    MeasurementSession other;
    EXPECT_THROW(other.openResults(path()), ResultsFileInUseError);  // still the session's
}

TEST_F(Session, ItsStateNamesTheFileTheUnsavedTrialsAndTheFirstTenDamagedLines)
{
    EXPECT_EQ(sessionStateWords(session).english, "No results file chosen");
    EXPECT_THROW(adjust(150), Error);  // no file: kept unsaved
    EXPECT_EQ(sessionStateWords(session).japanese, "記録ファイル未選択　未保存 1 件");

    std::vector<int> damaged{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    auto sink = std::make_unique<MemorySink>(std::vector<Trial>{}, damaged);
    *sink->full = true;
    const auto full = sink->full;
    EXPECT_THROW(session.openResults(std::move(sink), {}), StreamWriteError);
    EXPECT_EQ(sessionStateWords(session).english,
              "memory  1 unsaved  memory: 11 lines could not be read (lines 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, …)");
    *full = false;
    session.writePending();
    EXPECT_EQ(sessionStateWords(session).japanese,
              "memory　memory: 11 行を読めませんでした（4, 5, 6, 7, 8, 9, 10, 11, 12, 13, … 行目）");
}

// A session writes to any sink as to a file: numbers go on after the ones it holds, a trial it
// does not keep waits unsaved and is written when it can be.
TEST_F(Session, ASinkOfAnotherKindTakesTheTrialsAsAFileDoes)
{
    Trial earlier;
    earlier.participant = "P01";
    earlier.number = 7;
    auto sink = std::make_unique<MemorySink>(std::vector<Trial>{earlier});
    const std::shared_ptr<bool> full = sink->full;
    const MemorySink* held = sink.get();
    session.openResults(std::move(sink), {earlier});
    EXPECT_EQ(session.validTrials().size(), 1u);
    *full = true;
    EXPECT_THROW(adjust(140), StreamWriteError);
    EXPECT_TRUE(session.hasPending());
    EXPECT_EQ(session.unsavedTrials(), 1u);
    EXPECT_THROW(session.undoLast("t"), StreamWriteError);  // the void waits too
    EXPECT_EQ(session.unsavedTrials(), 2u);
    EXPECT_EQ(session.voidedTrials(), 1u);
    *full = false;
    EXPECT_TRUE(session.writePending());
    EXPECT_EQ(session.voidedTrials(), 1u);  // now the sink's
    adjust(145);
    ASSERT_EQ(held->lines().size(), 4u);
    EXPECT_EQ(held->lines()[1].number, 8);
    EXPECT_EQ(held->lines()[1].comparisonLength, 140);
    EXPECT_EQ(held->lines()[2].status, TrialStatus::Void);
    EXPECT_EQ(held->lines()[3].comparisonLength, 145);
    EXPECT_FALSE(session.hasPending());
}

// Past the last trial number a results file can hold, the record is refused with what to do; no
// number wraps.
TEST_F(Session, NoTrialNumberWrapsPastTheLastAFileHolds)
{
    {
        testing::OpenedResults file(path(), resultsHeader());
        Trial t;
        t.participant = "P01";
        t.number = kMostTrialNumber;
        file.append(t);
    }
    session.openResults(path());
    EXPECT_ERROR_MESSAGE(adjust(150), Error,
                         .english = "a results file numbers its trials up to 2147483646: choose a new results file");
    EXPECT_EQ(readResultsLines(path()).size(), 1u);
}

// The participants' rows in memory, refusing while full, as a browser's storage may.
struct Rows : ParticipantSink {
    const std::string& path() const override { return name; }
    std::optional<ParticipantRecord> find(const std::string& participant) const override
    {
        for (const auto& r : rows)
            if (r.participant == participant)
                return r;
        return std::nullopt;
    }
    void keep(const std::vector<std::string>&, const ParticipantRecord& record) override
    {
        if (full)
            throw StreamWriteError(name, ENOSPC);
        // As the participants file keeps it: a row kept again keeps its session and time.
        for (auto& r : rows)
            if (r.participant == record.participant) {
                r.answers = record.answers;
                r.consented = record.consented;
                return;
            }
        rows.push_back(record);
    }
    std::string name = "P01.participants.csv";
    bool full = false;
    std::vector<ParticipantRecord> rows;
};

// A row that cannot be kept waits, is said, and goes with the next trial written; a row kept
// again (the questions after, in a later session) keeps its first session and time.
TEST_F(Session, AParticipantsRowWaitsWhenItCannotBeKeptAndKeepsItsFirstSession)
{
    auto sink = std::make_unique<Rows>();
    Rows& rows = *sink;
    session.openResults(std::make_unique<testing::OpenedResults>(path(), resultsHeader()), {}, std::move(sink));
    rows.full = true;
    EXPECT_THROW(session.keepParticipant({"age"}, true, {"21"}, "t1"), StreamWriteError);
    EXPECT_TRUE(session.participantUnsaved());
    EXPECT_FALSE(session.participantRow());
    rows.full = false;
    adjust(150);
    EXPECT_FALSE(session.participantUnsaved());
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].session, session.id());
    EXPECT_EQ(readResultsLines(path()).size(), 1u);

    MeasurementSession later;
    later.setParticipant("P01");
    auto same = std::make_unique<Rows>(rows);
    Rows& kept = *same;
    later.openResults(std::make_unique<testing::OpenedResults>(folder / "r2.csv", resultsHeader()), {},
                      std::move(same));
    ASSERT_TRUE(later.participantRow());
    later.keepParticipant({"age", "noticed"}, true, {"21", "nothing"}, "t2");
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_EQ(kept.rows[0].session, session.id());
    EXPECT_EQ(kept.rows[0].recordedAt, "t1");
    EXPECT_EQ(kept.rows[0].answers, (std::vector<std::string>{"21", "nothing"}));
}

}  // namespace
}  // namespace yabane
