#pragma once

// A results file: CSV in UTF-8 with a byte order mark, a header of results columns, one line a
// trial, lines ending in CRLF, cells quoted as RFC 4180 says.
//
// It is only ever appended to: each trial is written and flushed to disk (fsync) when recorded,
// and no earlier line is rewritten; undoing a trial appends a line that voids it. Opening an
// existing file reads its trials and appends after them; a file whose header is not ours is
// refused and left untouched. A line cut short by a crash is skipped when reading, and the next
// trial starts on a line of its own. A session that has the file open holds a lock on it: a second
// one is refused, and nothing is written.

#include <cstddef>
#include <istream>
#include <set>
#include <tuple>
#include <string>

#include <sys/types.h>
#include <vector>

#include "base/error.h"
#include "base/write_all.h"
#include "results/results_columns.h"
#include "results/trial.h"
#include "results/trial_sink.h"

namespace yabane {

// Another session, in this process or another, records into the file.
class ResultsFileInUseError : public Error {
public:
    explicit ResultsFileInUseError(std::string_view path);
};

// The file the session holds is no longer the one it wrote: another program replaced, moved,
// shortened or wrote to it. Nothing is written; the trial waits unsaved.
class ResultsFileChangedError : public Error {
public:
    ResultsFileChangedError(const std::string& path, const Words& what, Words cause);
};

class ResultsFile : public TrialSink {
public:
    // Opens the file for appending, creating it with newHeader (resultsHeaderWith) if it does not
    // exist or is empty. An existing file is read by its own header's column names
    // (results_columns.h), its lines put into lines (every one, void lines included, in file
    // order; with room for half as many again, roomForRecords), and later lines follow its header. Throws
    // FileCreateError, ForeignResultsFileError, MissingColumnError, or StreamWriteError.
    ResultsFile(std::string path, const std::vector<std::string>& newHeader, std::vector<Trial>& lines,
                WriteFunction write = {});
    ~ResultsFile() override;
    ResultsFile(const ResultsFile&) = delete;
    ResultsFile& operator=(const ResultsFile&) = delete;

    const std::string& path() const override { return path_; }
    // The file's own header: an earlier version's lacks the later columns, which its lines then
    // cannot hold.
    const std::vector<std::string>& header() const override { return layout_.header(); }
    // The lines of the file that could not be read, and why.
    const std::vector<DamagedLine>& damagedLines() const override { return damaged_; }
    // One more than the largest trial number in the file, damaged lines' included where readable;
    // kept as lines are read and appended, so a record costs the same however long the file is.
    int nextTrialNumber() const override;

    // Writes the line and flushes it to disk. First the path must still name the file this one
    // opened, of the size it left it, ending where its last line ended: else throws
    // ResultsFileChangedError and writes nothing. On a failed write throws StreamWriteError and the
    // file is as it was before (a part written is cut off again where the system allows).
    void append(const Trial& trial) override;

    // Reads a file's lines after its header, each line on its own; where numbers is given, each
    // line's place in the file (from 1, the header being line 1) beside it.
    static void read(std::istream& in, const std::string& path, ResultsLayout& layout, std::vector<Trial>& lines,
                     std::vector<DamagedLine>& damaged, int& damagedNumber, std::vector<int>* numbers = nullptr);

private:
    enum class LineRead { Line, TooLong, End };
    static LineRead readLine(std::istream& in, std::string& line, std::size_t limit, bool passOver, char end);
    static char lineEnd(std::istream& in);
    void writeLine(const std::string& line);
    void checkUnchanged() const;

    std::string path_;
    WriteFunction write_;
    int fd_ = -1;
    bool needsLineBreak_ = false;  // the file ends inside a line
    dev_t device_ = 0;             // the file opened, as the system names it
    ino_t inode_ = 0;
    off_t size_ = 0;  // as this one left it
    ResultsLayout layout_;
    std::vector<DamagedLine> damaged_;
    int largestNumber_ = 0;  // of every line, damaged ones included where their number still reads
};

// The room a session's list of a file's lines keeps: half as many again and 64 more, so that the
// first record into a large file does not move every trial already held.
constexpr std::size_t roomForRecords(std::size_t lines)
{
    return lines + lines / 2 + 64;
}

// The lines of a results file as it stands, read without taking it: for a summary, a report or a
// check while a session records into it. Throws FileReadError, ForeignResultsFileError or
// MissingColumnError. The lines that could not be read, and why, are put into damaged where one is
// given.
std::vector<Trial> readResultsLines(const std::string& path, std::vector<DamagedLine>* damaged = nullptr,
                                    std::vector<int>* lineNumbers = nullptr);

// A file's lines by what they are, each in its order: the trials that count (recorded, not
// practice, and voided by no line), the practice trials no line voids, and the number of void lines.
// The lines are moved, not copied: a file of a million trials is held once.
struct SortedLines {
    std::vector<Trial> valid, practice;
    int voidLines = 0;
};
// The trials that void lines take back: participant, session and trial number.
using VoidedTrials = std::set<std::tuple<std::string, std::string, int>>;
VoidedTrials voidedTrials(const std::vector<Trial>& lines);
// The same, with the trials voided by lines read elsewhere (another file of the same trials).
SortedLines sortLines(std::vector<Trial> lines, const VoidedTrials& voided);
SortedLines sortLines(std::vector<Trial> lines);

}  // namespace yabane
