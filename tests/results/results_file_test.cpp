/*
 * Writes, reopens and damages real files in a temporary folder to pin down how trials are stored
 * as lines, read back by column name and protected from other writers. One sample trial goes
 * through the layout to become cells, through the opened file to become bytes, and comes back as a
 * trial, so a test can compare at whichever stage matters. An opened results file holds its file
 * until it is destroyed, so a test that reopens the file first ends the earlier object in a block
 * or as a temporary. Failing writes are staged through a write function handed to the opened file,
 * and interference by changing the file on disk while it is held.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/write_all.h"
#include "results/csv.h"
#include "results/results_columns.h"
#include "results/results_file.h"
#include "support/opened_results.h"
#include "support/error_message.h"
#include "support/temporary_folder.h"

namespace yabane {
namespace {

// A new file's header with some methods' own columns, as the study makes it.
const std::vector<std::string>& newHeader()
{
    // Built once and returned by reference, so iterators taken from separate calls belong to the
    // same vector; the search for the trial column below relies on that.
    static const std::vector<std::string> header =
        resultsHeaderWith({"reversal", "staircase-estimate", "quest-mean", "quest-sd"});
    return header;
}

std::vector<std::string> cellsOf(const Trial& t)
{
    // A trial's cells under the new header. Comparing these instead of the trials compares what
    // the file can hold, with numbers already rounded to their columns' decimals.
    return ResultsLayout(newHeader()).cells(t);
}

std::string slurp(const std::string& path)
{
    // Opened in binary so that the byte order mark and each "\r\n" are compared exactly. A file
    // that cannot be opened gives an empty string, which the removed-file case at the end relies
    // on.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Trial sample()
{
    Trial t;
    // The comma and the quotes make the writer quote this cell and double its inner quotes, so
    // each line built from the sample also exercises the quoting.
    t.participant = "山田, \"P01\"";
    t.number = 1;
    t.recordedAt = "2026-12-16T10:15:30+09:00";
    // This length is what the error columns are measured from: with the comparison length of 171
    // below, they come to 21 px and 14 percent. Changing either breaks the literal text expected
    // further down.
    t.condition.fields[static_cast<std::size_t>(IntegerField::RegionLength)] = 150;
    t.condition.fields[static_cast<std::size_t>(IntegerField::FinAngle)] = 30;
    t.condition.figureKind = fkBrentano;
    t.comparisonStart = csLarger;
    t.comparisonLength = 171;
    t.comparisonHeight = 80;
    t.startLength = 180;
    t.startHeight = 80;
    t.steps = 9;
    t.seconds = 4.25;
    t.viewingDistanceMm = 570;
    t.pixelPitchMm = 0.2745;
    t.plan = "角度,種類.csv";
    t.seed = 42;
    t.sessionIndex = 3;
    t.shownAtSeconds = 10.5;
    t.recordedAtSeconds = 14.75;
    t.screen = "1920x1080 @1.5";
    t.version = "1.1.0";
    return t;
}

class Results : public ::testing::Test {
protected:
    std::string path() const { return folder / "r.csv"; }
    // A fixture object is made for each test, so each starts with a folder of its own and no r.csv
    // in it.
    testing::TemporaryFolder folder;
};

TEST_F(Results, ANewFileHasTheByteOrderMarkAndTheHeader)
{
    testing::OpenedResults file(path(), newHeader());
    EXPECT_EQ(slurp(path()), "\xEF\xBB\xBF" + csvLine(newHeader()));
    EXPECT_EQ(file.nextTrialNumber(), 1);
}

TEST_F(Results, ATrialWithJapaneseQuotesAndCommasReadsBackWhole)
{
    const Trial t = sample();
    {
        testing::OpenedResults file(path(), newHeader());
        file.append(t);
    }
    // The block above has let the file go, so this second opening is not refused and has to get
    // the trial from disk.
    testing::OpenedResults again(path(), newHeader());
    ASSERT_EQ(again.lines().size(), 1u);
    const Trial& r = again.lines()[0];
    EXPECT_EQ(cellsOf(r), cellsOf(t));
    EXPECT_EQ(r.participant, t.participant);
    EXPECT_EQ(r.plan, t.plan);
    EXPECT_EQ(r.condition, t.condition);
    EXPECT_EQ(again.nextTrialNumber(), 2);
    const std::string text = slurp(path());
    // The derived columns are not in the sample: 171 - 150 gives 21, and 21 / 150 gives 14.0000
    // percent. The fixed decimals show as well, 4.25 being written 4.250 and 0.2745 written
    // 0.27450.
    EXPECT_NE(text.find(",brentano,larger,171,80,180,80,9,4.250,21,14.0000,570.0,0.27450,"), std::string::npos) << text;
}

// A session's texts are held once however many trials repeat them: a million trials of one
// session hold one copy of its screen, plan and version.
TEST_F(Results, TrialsReadShareTheTextsTheyRepeat)
{
    {
        testing::OpenedResults file(path(), newHeader());
        for (int n = 1; n <= 3; ++n) {
            Trial t = sample();
            t.number = n;
            // The first two trials share a screen and the third has another, so both sharing and
            // keeping apart are seen in one file.
            t.screen = n < 3 ? "1920x1080 @1.5" : "HDMI-1 2560x1440";
            file.append(t);
        }
    }
    const auto lines = readResultsLines(path());
    ASSERT_EQ(lines.size(), 3u);
    // Addresses are compared, not contents: equal texts held as separate copies would fail here.
    EXPECT_EQ(&lines[0].plan.str(), &lines[2].plan.str());
    EXPECT_EQ(&lines[0].participant.str(), &lines[1].participant.str());
    EXPECT_EQ(&lines[0].screen.str(), &lines[1].screen.str());
    EXPECT_NE(&lines[1].screen.str(), &lines[2].screen.str());  // another text, its own
    EXPECT_EQ(lines[2].screen, "HDMI-1 2560x1440");
    EXPECT_EQ(lines[0].screen, "1920x1080 @1.5");
}

TEST_F(Results, ReopeningAppendsAndNeverRewritesEarlierLines)
{
    {
        // The temporary is destroyed at the end of the statement, which frees the file for the
        // opening below.
        testing::OpenedResults(path(), newHeader()).append(sample());
    }
    const std::string before = slurp(path());
    {
        testing::OpenedResults file(path(), newHeader());
        Trial t = sample();
        t.number = file.nextTrialNumber();
        file.append(t);
    }
    const std::string after = slurp(path());
    // The old bytes must be an exact prefix of the new ones, so even a rewrite that kept the same
    // trials but formatted them otherwise would show.
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(readResultsLines(path()).size(), 2u);
}

TEST_F(Results, AForeignFileIsRefusedAndLeftUntouched)
{
    const std::string foreign = "name,score\nA,1\n";
    {
        std::ofstream(path()) << foreign;
    }
    EXPECT_ERROR_MESSAGE(testing::OpenedResults file(path(), newHeader()), ForeignResultsFileError,
                         "ファイル " + path() + " は測定記録ではありません");
    EXPECT_EQ(slurp(path()), foreign);
}

// The columns of version 1.1.0, as its files have them.
const char* kVersion110Header =
    "participant,trial,recorded-at,status,region-length,region-width,region-frame-thickness,"
    "region-frame-brightness,region-inside-brightness,red,green,blue,fin-brightness,fin-thickness,fin-length,"
    "fin-angle,stack-gap,figure-kind,comparison-start,comparison-length,comparison-height,start-length,start-height,"
    "steps,seconds,error-px,error-percent,viewing-distance-mm,pixel-pitch-mm,pse-deg,error-deg,plan,seed,"
    "session-index,shown-at-s,recorded-at-s,screen,version";

std::vector<std::string> csvCells(const std::string& header)
{
    // Starts with one empty cell, so n commas give n + 1 cells. Quotes are not handled, which is
    // enough for a header of plain names.
    std::vector<std::string> cells(1);
    for (char c : header) {
        if (c == ',')
            cells.emplace_back();
        else
            cells.back().push_back(c);
    }
    return cells;
}

TEST(ResultsColumns, TheMethodsOwnColumnsTakeTheirPlaceEachOnce)
{
    std::string joined;
    for (const auto& name : resultsHeaderWith({"a", "b", "a"}))
        joined += (joined.empty() ? "" : ",") + name;
    // "a" was given twice and appears once, at its first place. The neighbouring names fix where
    // the methods' columns go: after staircase and before duration-ms.
    EXPECT_NE(joined.find(",rt-ms,staircase,a,b,duration-ms,"), std::string::npos) << joined;
}

TEST(ResultsColumns, AMethodsOwnCellIsWrittenAndReadByItsName)
{
    Trial t = sample();
    t.methodCells.set("staircase-estimate", "151.2500");
    t.methodCells.set("reversal", "yes");
    // Read through a header of another order, and one that holds a column no method of this
    // version declares: each cell goes back to its column by name.
    std::vector<std::string> header = newHeader();
    std::reverse(header.begin(), header.end());
    // Added after the reversal so that it is the last column, which is the one cells.back() fills
    // below.
    header.push_back("later-column");
    const ResultsLayout layout(header, "r.csv");
    std::vector<std::string> cells = layout.cells(t);
    cells.back() = "kept";
    Trial read;
    ASSERT_TRUE(layout.read(cells, read));
    EXPECT_EQ(read.methodCells["staircase-estimate"], "151.2500");
    EXPECT_EQ(read.methodCells["reversal"], "yes");
    EXPECT_EQ(read.methodCells["quest-mean"], "");
    // The cell of the unknown column must travel with the trial: it is read into it and comes out
    // again as "kept", in its own place.
    EXPECT_EQ(layout.cells(read), cells);
}

TEST_F(Results, AFileOfVersion110ReadsAndGrowsInItsOwnColumns)
{
    const std::string line =
        "P01,1,2026-12-01T10:00:00+09:00,recorded,150,50,1,0,255,255,0,0,0,1,50,30,150,inward,smaller,141,"
        "20,120,20,21,9.500,-9,-6.0000,,,,,plan.csv,7,1,1.0000,10.5000,1920x1080 @1,yabane 1.1.0\r\n";
    {
        std::ofstream(path()) << "\xEF\xBB\xBF" << kVersion110Header << "\r\n" << line;
    }
    // Opened with the new header although the file has the older one; the lines appended below
    // show that the file's own header decides the columns.
    testing::OpenedResults file(path(), newHeader());
    ASSERT_EQ(file.lines().size(), 1u);
    const Trial& t = file.lines()[0];
    EXPECT_EQ(t.participant, "P01");
    EXPECT_EQ(t.comparisonLength, 141);
    EXPECT_EQ(t.seed, 7u);
    EXPECT_EQ(t.version, "yabane 1.1.0");
    Trial next = sample();
    next.number = 2;
    file.append(next);
    const std::string before = std::string("\xEF\xBB\xBF") + kVersion110Header + "\r\n" + line;
    const std::string text = slurp(path());
    // Fatal on failure, because the new line is taken from the text by cutting off exactly this
    // many bytes.
    ASSERT_EQ(text.substr(0, before.size()), before);
    // The new line has the file's 38 columns: no column of this version's beyond them.
    const std::string added = text.substr(before.size());
    // The expected line is laid out by the old header itself, so cells of the trial that have no
    // column there are dropped and the line keeps the width of its file.
    EXPECT_EQ(added, csvLine(ResultsLayout(csvCells(kVersion110Header), path()).cells(next)));
    EXPECT_EQ(readResultsLines(path()).size(), 2u);
}

TEST_F(Results, ColumnsOfALaterVersionAreKeptInPlaceAndMissingOptionalOnesReadEmpty)
{
    // "trace" is not ours; "seconds", "plan" and everything after "comparison-height" are missing.
    const std::string header = "trace,participant,trial,recorded-at,status,region-length,region-width,"
                               "region-frame-thickness,region-frame-brightness,region-inside-brightness,red,green,"
                               "blue,fin-brightness,fin-thickness,fin-length,fin-angle,stack-gap,figure-kind,"
                               "comparison-start,comparison-length,comparison-height";
    {
        // The unknown column comes first, so reading by position would shift each later cell by
        // one; only reading by name puts P02 in the participant.
        std::ofstream(path()) << header << "\r\n"
                              << "\"0:120x20 500:121x20\",P02,4,,recorded,150,50,1,0,255,255,0,0,0,1,50,45,150,"
                                 "outward,larger,175,80\r\n";
    }
    testing::OpenedResults file(path(), newHeader());
    ASSERT_EQ(file.lines().size(), 1u);
    const Trial& t = file.lines()[0];
    EXPECT_EQ(t.participant, "P02");
    EXPECT_EQ(t.number, 4);
    EXPECT_EQ(t.condition.field(IntegerField::FinAngle), 45);
    EXPECT_EQ(t.condition.figureKind, fkOutward);
    EXPECT_EQ(t.comparisonLength, 175);
    EXPECT_EQ(t.seconds, 0);
    // A missing seed column reads as no seed, which is distinct from a seed of 0, while missing
    // seconds read as 0.
    EXPECT_EQ(t.seed, std::nullopt);
    EXPECT_TRUE(t.plan.empty());
    file.append(sample());
    EXPECT_NE(slurp(path()).find("\r\n,\"山田, \"\"P01\"\"\",1,"), std::string::npos);  // trace left empty
}

// A file from before the setting was recorded takes it from its screen: the page describes its
// screen as "browser WxH", the window otherwise.
TEST_F(Results, AFileWithoutTheSettingTakesItFromTheScreen)
{
    const std::string header = "participant,trial,status,region-length,region-width,region-frame-thickness,"
                               "region-frame-brightness,region-inside-brightness,red,green,blue,fin-brightness,"
                               "fin-thickness,fin-length,fin-angle,stack-gap,figure-kind,comparison-start,"
                               "comparison-length,comparison-height,screen";
    const std::string cells = ",recorded,150,50,1,0,255,255,0,0,0,1,50,45,150,outward,larger,175,80,";
    // The stream is a temporary, so the text is flushed and the file closed before it is read
    // below. The third row has an empty screen cell, which counts as the window.
    std::ofstream(path()) << header << "\r\n"
                          << "P01,1" << cells << "browser 1920x1200\r\n"
                          << "P02,2" << cells << "1920x1080 @ 60 Hz\r\n"
                          << "P03,3" << cells << "\r\n";
    const auto lines = readResultsLines(path());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].setting.str(), "browser");
    EXPECT_EQ(lines[1].setting.str(), "desktop");
    EXPECT_EQ(lines[2].setting.str(), "desktop");
}

TEST_F(Results, AFileWithoutARequiredColumnIsRefusedNamingIt)
{
    // The header stops after region-length, so several columns are absent; the message names one,
    // region-width.
    const std::string text = "participant,trial,recorded-at,status,region-length\r\nP01,1,,recorded,150\r\n";
    {
        std::ofstream(path()) << text;
    }
    EXPECT_ERROR_MESSAGE(testing::OpenedResults file(path(), newHeader()), MissingColumnError,
                         "記録ファイル " + path() + " に列 region-width がありません");
    EXPECT_EQ(slurp(path()), text);
}

// One writer a file: a second session is refused, in this process or another, and writes nothing.
TEST_F(Results, ASecondWriterIsRefusedUntilTheFirstLetsGo)
{
    testing::OpenedResults first(path(), newHeader());
    const std::string before = slurp(path());
    EXPECT_ERROR_MESSAGE(testing::OpenedResults second(path(), newHeader()), ResultsFileInUseError,
                         "記録ファイル " + path() + " は別の画面で使われています");
    EXPECT_EQ(slurp(path()), before);
    EXPECT_NO_THROW(readResultsLines(path()));  // reading takes nothing

    // Another process holds a file; when it dies, the file is free.
    const std::string other = folder / "other.csv";
    // The child reports on ready once it holds the file, then waits on release. Nothing is ever
    // written to release, so the child keeps the file until it is killed.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        testing::OpenedResults held(other, newHeader());
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child's byte arrives; without this wait the opening below could come before
    // the child's and succeed.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_THROW(testing::OpenedResults(other, newHeader()), ResultsFileInUseError);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL runs no destructor, so the file can only have been freed by the system when the
    // process ended. The waitpid before this makes sure that it has ended.
    EXPECT_NO_THROW(testing::OpenedResults(other, newHeader()));
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

// Damaged lines are skipped one by one, named, and never swallow a good one; numbers go on after
// the largest in the file.
TEST_F(Results, DamagedLinesAreSkippedAloneAndNamed)
{
    const auto good = [](int number) {
        Trial t = sample();
        t.number = number;
        return csvLine(cellsOf(t));
    };
    const std::string header = std::string("\xEF\xBB\xBF") + csvLine(newHeader());
    std::vector<std::string> badCells = cellsOf(sample());
    const auto trialColumn = std::find(newHeader().begin(), newHeader().end(), kTrialColumn);
    // The right number of cells with one that is not a number, so this line is refused for its
    // content and not for its length.
    badCells[std::size_t(trialColumn - newHeader().begin())] = "two";
    const std::string bad = csvLine(badCells);
    // The damaged line's number, its reason and the next trial number are given for each body. A
    // damaged line whose trial cell still reads counts towards the next number: after trial 1 and
    // the cut "P01,2,..." the next is 3, though one trial is read. A trial cell that does not read
    // counts for nothing, so after trial 1 and 2147483647 the next is 2. In the reasons, $ stands
    // for the header's count of cells and $+1 for one more.
    const struct {
        const char* name;
        std::string body;
        std::size_t trials;
        int damaged;
        const char* why;
        int next;
    } rows[] = {
        {"a line cut short", good(1) + "P01,2,2026-12-16T10", 1, 3, "cut short: 3 of the header's $ cells", 3},
        {"an open quote before a good line", good(1) + "P01,\"2,x\r\n" + good(3), 2, 3, "a quoted cell is never closed",
         4},
        {"a line of 2 MiB", good(1) + std::string(2 << 20, 'x') + "\r\n" + good(2), 2, 3, "a line longer than 1 MiB",
         3},
        {"a bad line in the middle", good(1) + bad + good(3) + good(4), 3, 3, "the trial cell 'two' does not read", 5},
        {"a line too long by a cell", good(1) + good(2).substr(0, good(2).size() - 2) + ",x\r\n", 1, 3,
         "$+1 cells where the header has $", 3},
        {"a cut line ending after a quote", good(1) + "P01,\"" + "\r\n" + good(2), 2, 3,
         "a quoted cell is never closed", 3},
        // Trial numbers run from 1 to one below the largest int, so one more is a number too.
        {"a trial number 0", good(1) + good(0), 1, 3, "the trial cell '0' does not read", 2},
        {"a trial number -1", good(-1) + good(1), 1, 2, "the trial cell '-1' does not read", 2},
        {"the largest int as a trial number", good(1) + good(2147483647), 1, 3,
         "the trial cell '2147483647' does not read", 2},
        {"the last trial number", good(2147483646) + good(2147483646).substr(0, 40), 1, 3,
         "cut short: 3 of the header's $ cells", 2147483647},
    };
    const std::string columns = std::to_string(newHeader().size());
    const std::string more = std::to_string(newHeader().size() + 1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts the file afresh. The opened file of the row before is gone by then, as
        // it lives inside the loop's body.
        std::ofstream(path(), std::ios::binary | std::ios::trunc) << header << row.body;
        testing::OpenedResults file(path(), newHeader());
        EXPECT_EQ(file.lines().size(), row.trials);
        ASSERT_EQ(file.damagedLines().size(), 1u);
        EXPECT_EQ(file.damagedLines()[0].line, row.damaged);
        std::string why = row.why;
        // "$+1" has to be replaced before "$": the search for a lone "$" would otherwise stop at
        // it and leave "+1" behind the column count. With 50 columns the text becomes "51 cells
        // where the header has 50".
        if (const auto at = why.find("$+1"); at != std::string::npos)
            why.replace(at, 3, more);
        if (const auto at = why.find('$'); at != std::string::npos)
            why.replace(at, 1, columns);
        EXPECT_EQ(file.damagedLines()[0].why.english, why);
        EXPECT_EQ(file.nextTrialNumber(), row.next);
    }
}

// A void line takes back its own session's trial, though another session's has the same number.
TEST_F(Results, AVoidNamesItsTrialBySession)
{
    std::vector<Trial> lines;
    for (const char* session : {"aaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbb"})
        for (int n = 1; n <= 3; ++n) {
            Trial t = sample();
            t.session = session;
            t.number = n;
            t.comparisonLength = 100 + n;
            lines.push_back(t);
        }
    Trial voiding = lines[4];  // the second session's trial 2
    // A copy of the trial with only its status changed, so its session and number are those of the
    // line it takes back.
    voiding.status = TrialStatus::Void;
    lines.push_back(voiding);
    const auto valid = sortLines(lines).valid;
    // Six trials and one void line go in. The void line and its trial both drop out, leaving five;
    // matching by number alone would have taken the first session's trial 2 as well.
    ASSERT_EQ(valid.size(), 5u);
    EXPECT_EQ(std::count_if(valid.begin(), valid.end(), [](const Trial& t) { return t.number == 2; }), 1);
    EXPECT_EQ(std::find_if(valid.begin(), valid.end(), [](const Trial& t) { return t.number == 2; })->session,
              "aaaaaaaaaaaaaaaa");
}

TEST_F(Results, ALineCutShortByACrashIsSkippedAndTheNextStartsOnItsOwnLine)
{
    {
        testing::OpenedResults(path(), newHeader()).append(sample());
    }
    {
        // No line end is written, as when a program dies in the middle of a line. The next append
        // must supply one, or its trial would be glued onto this text and lost with it.
        std::ofstream(path(), std::ios::app) << "P01,2,2026-12-16T10";
    }
    {
        testing::OpenedResults file(path(), newHeader());
        EXPECT_EQ(file.lines().size(), 1u);
        ASSERT_EQ(file.damagedLines().size(), 1u);
        EXPECT_EQ(file.damagedLines()[0].line, 3);
        Trial t = sample();
        t.number = 3;
        file.append(t);
    }
    const auto lines = readResultsLines(path());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].number, 3);
}

TEST_F(Results, AFailedWriteLeavesTheFileAsItWas)
{
    {
        // Creates the file with its header through the ordinary write, since the function given
        // below would fail on a header too, it being longer than 10 bytes.
        testing::OpenedResults created(path(), newHeader());
    }
    testing::OpenedResults file(path(), newHeader(), [](int fd, const void* data, std::size_t size) -> ssize_t {
        if (size > 10) {
            (void)::write(fd, data, 10);  // part of the line gets out
            // Set after the partial write, which could itself change errno. The caller sees -1 and
            // is not told that 10 bytes got out, so it has to restore the file's earlier length by
            // itself.
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, size);
    });
    const std::string before = slurp(path());
    EXPECT_ERROR_MESSAGE(file.append(sample()), StreamWriteError, .cause = path() + ": No space left on device");
    EXPECT_EQ(slurp(path()), before);
    // A trial that did not reach the file must not stay in memory either, or the session would
    // count a line that the file lacks.
    EXPECT_TRUE(file.lines().empty());
}

// A file made immutable mid-session (chattr +i): neither the write nor the cut back is allowed. The
// write function puts a read-only description of the file under the session's descriptor, as the
// system would then answer. What got out is said; nothing that did not get out leaves a line.
TEST_F(Results, AWriteThatCannotBeCutBackSaysSoAndLeavesNoEmptyLine)
{
    {
        testing::OpenedResults created(path(), newHeader());
    }
    // No lets writes through, Whole fails before any byte is written, and AfterPart fails once 10
    // bytes are out. The function below holds this by reference, so the test switches it between
    // appends.
    enum class Fails { No, Whole, AfterPart } fails = Fails::No;
    const int readOnly = ::open(path().c_str(), O_RDONLY | O_CLOEXEC);
    // Opened for appending, so whatever is written through it lands at the file's end and no
    // offset has to be kept in step with the session's.
    const int writable = ::open(path().c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    testing::OpenedResults file(path(), newHeader(), [&](int fd, const void* data, std::size_t size) -> ssize_t {
        // An earlier failure leaves the read-only description under the session's descriptor, so
        // the writable one is put back before writing.
        if (fails == Fails::No) {
            ::dup2(writable, fd);
            return ::write(fd, data, size);
        }
        // The part must go out before the swap, because the descriptor can no longer be written to
        // afterwards. The swap then also makes the cut back fail, with the "Invalid argument"
        // expected below.
        if (fails == Fails::AfterPart)
            (void)!::write(fd, data, 10);
        ::dup2(readOnly, fd);
        errno = EPERM;
        return -1;
    });
    fails = Fails::Whole;
    // Nothing got out, so there is nothing to take back and the message ends with the write's own
    // cause.
    EXPECT_ERROR_MESSAGE(file.append(sample()), StreamWriteError, .cause = path() + ": Operation not permitted");
    fails = Fails::No;
    Trial second = sample();
    second.number = 2;
    file.append(second);
    std::string text = slurp(path());
    EXPECT_EQ(text.find("\r\n\r\n"), std::string::npos);  // no empty line where the first failed
    EXPECT_EQ(readResultsLines(path()).size(), 1u);

    fails = Fails::AfterPart;
    EXPECT_ERROR_MESSAGE(file.append(sample()), StreamWriteError,
                         .cause = path() + ": Operation not permitted; what got out could not be taken back (Invalid "
                                           "argument); the next line starts after it");
    fails = Fails::No;
    second.number = 3;
    file.append(second);
    std::vector<DamagedLine> damaged;
    const auto lines = readResultsLines(path(), &damaged);
    ASSERT_EQ(lines.size(), 2u);  // the cut line is one damaged line of its own
    EXPECT_EQ(lines[1].number, 3);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged[0].line, 3);
    ::close(readOnly);
    ::close(writable);
}

// Only a regular file is a results file: a pipe, a device or a folder is named for what it is,
// and not opened (a pipe would take the lines, or wait).
TEST_F(Results, WhatIsNotARegularFileIsNamedForWhatItIs)
{
    // The pipe has no other end open, so a plain open of it for reading or writing alone would
    // wait and hang the test instead of failing.
    ASSERT_EQ(::mkfifo((folder / "pipe.csv").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.csv");
    const struct {
        std::string path;
        const char* kind;
    } rows[] = {
        {folder / "pipe.csv", "a named pipe (FIFO)"},
        {folder / "folder.csv", "a folder"},
        {"/dev/null", "a character device"},
    };
    for (const auto& row : rows)
        EXPECT_ERROR_MESSAGE(testing::OpenedResults(row.path, newHeader()), FileCreateError,
                             .japanese = "ファイル " + row.path + " を作成できません",
                             .cause = std::string("it is ") + row.kind + ", and a results file is a regular file");
}

// A program that holds the file with flock (flock(1), a backup tool) keeps a session out, as
// another session does.
TEST_F(Results, AFlockHolderIsRefusedAsASessionIs)
{
    {
        testing::OpenedResults created(path(), newHeader());
    }
    // A read-only descriptor is enough for an exclusive flock. The lock belongs to this separate
    // opening of the file, so it keeps the session out even though both are in one process.
    const int held = ::open(path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_THROW(testing::OpenedResults(path(), newHeader()), ResultsFileInUseError);
    ::close(held);
    // Closing the only descriptor of that opening drops its lock, so the file can be opened again.
    EXPECT_NO_THROW(testing::OpenedResults(path(), newHeader()));
}

// Another program changes the file between two records: the session's next line would go to a
// file it no longer holds, or be glued onto a cut one. Each change is named, nothing is written,
// and the file is left as the other program made it.
TEST_F(Results, AFileChangedByAnotherProgramIsNamedAndNotWrittenTo)
{
    const struct {
        const char* name;
        // Returns void because a fatal assertion such as ASSERT_EQ can only be used in a function
        // that does.
        void (*change)(const std::string& path);
        const char* english;
    } rows[] = {
        {"replaced",
         [](const std::string& path) {
             // The replacement has the same bytes and the same name, so neither length nor content
             // gives it away; the session has to notice that the path now leads to a different
             // file.
             std::ofstream(path + ".new", std::ios::binary) << slurp(path);
             std::rename((path + ".new").c_str(), path.c_str());
         },
         " was replaced by another program"},
        {"truncated", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 0), 0); },
         " was cut short by another program"},
        {"cut in a line",
         [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), off_t(slurp(path).size() - 5)), 0); },
         " was cut short by another program"},
        {"written to", [](const std::string& path) { std::ofstream(path, std::ios::app) << "x,y\n"; },
         " was written to by another program"},
        {"removed", [](const std::string& path) { std::remove(path.c_str()); }, " was moved or removed"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the row before left, which may be a cut or foreign file; with nothing there,
        // the call fails harmlessly.
        std::remove(path().c_str());
        testing::OpenedResults file(path(), newHeader());
        file.append(sample());
        // Made while the session still holds the file, between its two appends. The case cut in a
        // line takes off 5 bytes, the "\r\n" and the last three characters; the one written to
        // adds a complete line, and is refused all the same.
        row.change(path());
        const std::string before = slurp(path());
        EXPECT_ERROR_MESSAGE(file.append(sample()), ResultsFileChangedError, .english = path() + row.english);
        // For the removed file both texts are empty, so a refused append that created the file
        // again and wrote to it would show here.
        EXPECT_EQ(slurp(path()), before);
        EXPECT_EQ(file.nextTrialNumber(), 2);  // the refused line counts for nothing
    }
}

}  // namespace
}  // namespace yabane
