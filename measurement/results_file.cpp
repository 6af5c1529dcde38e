/*
 * Holds the trials of one results file twice: as CSV lines on disk and as lines_ in memory.
 * Opening either starts an empty file with a header or takes the column layout from the existing
 * header and reads the trials below it. New trials go through writeLine, which flushes them to the
 * disk before they join lines_. Voiding removes nothing: a Void line with the same number cancels
 * a trial when the lines are filtered.
 */
#include "measurement/results_file.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/write_all.h"
#include "measurement/csv.h"
#include "measurement/results_columns.h"
#include "stimulus/vocabulary.h"

namespace yabane {

ResultsFile::ResultsFile(std::string path, WriteFunction write) : path_(std::move(path)), write_(std::move(write))
{
    if (path_.empty())
        throw FileCreateError(path_, ENOENT);
    fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        throw FileCreateError(path_, errno);
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd_);
        throw FileCreateError(path_, error ? error : EINVAL);
    }
    // A constructor that throws gets no destructor call, so the descriptor is closed by hand in
    // the catch below.
    try {
        if (info.st_size == 0) {
            writeLine(std::string(kByteOrderMark) + csvLine(layout_.header()));
            return;
        }
        std::ifstream in(path_, std::ios::binary);
        CsvReader reader(in);
        CsvRecord record;
        bool header = false;
        try {
            header = reader.next(record) && record.line == 1;
        } catch (const CsvError&) {
        }
        if (!header)
            throw ForeignResultsFileError(path_);
        layout_ = ResultsLayout(record.cells, path_);
        try {
            while (reader.next(record))
                if (auto trial = layout_.trial(record.cells))
                    lines_.push_back(std::move(*trial));
        } catch (const CsvError&) {
            // A last line cut short inside a quoted cell: skipped, as a damaged line is.
        }
        // The size is at least 1 here, as the empty file has returned above.
        char last = 0;
        if (::pread(fd_, &last, 1, info.st_size - 1) == 1)
            needsLineBreak_ = last != '\n';
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

ResultsFile::~ResultsFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int ResultsFile::nextTrialNumber() const
{
    int largest = 0;
    for (const auto& t : lines_)
        largest = std::max(largest, t.number);
    return largest + 1;
}

void ResultsFile::writeLine(const std::string& text)
{
    const std::string line = (needsLineBreak_ ? "\r\n" : "") + text;
    // The end before the write is the length to cut back to if the write or the flush fails.
    const off_t before = ::lseek(fd_, 0, SEEK_END);
    const std::span<const std::uint8_t> piece(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
    int error = writeAll(fd_, FilePieces(&piece, 1), write_) ? 0 : errno;
    if (!error && ::fsync(fd_) != 0)
        error = errno;
    if (error) {
        // Take back whatever got out, so that the next line starts where this one did.
        if (!(before >= 0 && ::ftruncate(fd_, before) == 0))
            needsLineBreak_ = true;
        throw StreamWriteError(path_, error);
    }
    needsLineBreak_ = false;
}

void ResultsFile::append(const Trial& trial)
{
    // Written first: if this throws, lines_ does not gain a trial the file lacks.
    writeLine(csvLine(layout_.cells(trial)));
    lines_.push_back(trial);
}

// Two passes, because a Void line may come after the trial it cancels: Recorded 1, Recorded 2,
// Void 2 keeps only 1.
std::vector<Trial> keptTrials(const std::vector<Trial>& lines, TrialStatus status)
{
    std::set<int> voided;
    for (const auto& t : lines)
        if (t.status == TrialStatus::Void)
            voided.insert(t.number);
    std::vector<Trial> kept;
    for (const auto& t : lines)
        if (t.status == status && !voided.count(t.number))
            kept.push_back(t);
    return kept;
}

std::vector<Trial> validTrials(const std::vector<Trial>& lines)
{
    return keptTrials(lines, TrialStatus::Recorded);
}

}  // namespace yabane
