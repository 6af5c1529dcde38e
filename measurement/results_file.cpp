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
namespace {

std::string headerLine()
{
    return std::string(kByteOrderMark) + csvLine(resultsColumns());
}

}  // namespace

ForeignResultsFileError::ForeignResultsFileError(std::string_view path)
    : Error("ファイル " + std::string(path) + " は測定記録ではありません",
            "its first line is not the header of a yabane results file")
{}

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
    try {
        if (info.st_size == 0) {
            writeLine(headerLine());
            return;
        }
        std::ifstream in(path_, std::ios::binary);
        std::string first;
        std::getline(in, first);
        if (!first.empty() && first.back() == '\r')
            first.pop_back();
        const std::string header = csvLine(resultsColumns());
        if (first != std::string(kByteOrderMark) + header.substr(0, header.size() - 2) &&
            first != header.substr(0, header.size() - 2))
            throw ForeignResultsFileError(path_);
        in.seekg(0);
        CsvReader reader(in);
        CsvRecord record;
        reader.next(record);  // the header
        try {
            while (reader.next(record))
                if (auto trial = fromCells(record.cells))
                    lines_.push_back(std::move(*trial));
        } catch (const CsvError&) {
            // A last line cut short inside a quoted cell: skipped, as a damaged line is.
        }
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
    writeLine(csvLine(toCells(trial)));
    lines_.push_back(trial);
}

std::vector<Trial> validTrials(const std::vector<Trial>& lines)
{
    std::set<int> voided;
    for (const auto& t : lines)
        if (t.status == TrialStatus::Void)
            voided.insert(t.number);
    std::vector<Trial> valid;
    for (const auto& t : lines)
        if (t.status == TrialStatus::Recorded && !voided.count(t.number))
            valid.push_back(t);
    return valid;
}

}  // namespace yabane
