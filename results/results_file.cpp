#include "results/results_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/huge_pages.h"
#include "base/regular_file.h"
#include "base/write_all.h"
#include "results/csv.h"
#include "results/results_columns.h"
#include "stimulus/vocabulary.h"

namespace yabane {
namespace {

// A regular file's lines, counted before it is read and the stream put back at its start: room for
// every line is made at once, where a vector grown by doubling would hold a large file one and a
// half times over while it moves. A trial's line is longer than 64 bytes, so a file of empty lines
// is given no more room than its bytes could hold trials.
std::size_t lineBreaks(std::istream& in, const std::string& path)
{
    std::size_t breaks = 0, bytes = 0;
    for (char chunk[1 << 16]; in.read(chunk, sizeof chunk) || in.gcount() > 0;) {
        bytes += std::size_t(in.gcount());
        for (const char *at = chunk, *end = chunk + in.gcount();
             (at = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)))) != nullptr; ++at)
            ++breaks;
    }
    if (in.bad())
        throw FileReadError(path, EIO);
    in.clear();
    in.seekg(0);
    return std::min(breaks, bytes / 64 + 1);
}

void makeRoom(std::vector<Trial>& lines, std::size_t breaks)
{
    lines.reserve(breaks);
    preferHugePages(lines.data(), breaks * sizeof(Trial));
}

Words notARegularFile(mode_t mode)
{
    const Words kind = fileKindOf(mode);
    return {kind.japanese + "で、記録ファイルは通常のファイルです",
            "it is " + kind.english + ", and a results file is a regular file"};
}

}  // namespace

ResultsFile::ResultsFile(std::string path, const std::vector<std::string>& newHeader, std::vector<Trial>& lines,
                         WriteFunction write)
    : path_(std::move(path)), write_(std::move(write)), layout_(newHeader)
{
    if (path_.empty())
        throw FileCreateError(path_, ENOENT);
    // Only a regular file is a results file; anything else is named for what it is, and not opened
    // (a pipe or a device would be written to, or wait).
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        throw FileCreateError(path_, notARegularFile(info.st_mode));
    fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd_ < 0)
        throw FileCreateError(path_, errno);
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd_);
        throw error ? FileCreateError(path_, error) : FileCreateError(path_, notARegularFile(info.st_mode));
    }
    // One writer a file: a lock of this open file, which the system drops when the process ends, and
    // the whole-file lock that flock(1) and other programs take, each refused while another holds it.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd_, F_OFD_SETLK, &lock) != 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd_);
        if (error == EAGAIN || error == EACCES || error == EWOULDBLOCK)
            throw ResultsFileInUseError(path_);
        throw FileCreateError(path_, error);
    }
    device_ = info.st_dev;
    inode_ = info.st_ino;
    size_ = info.st_size;
    try {
        lines.clear();
        if (info.st_size == 0) {
            writeLine(std::string(kByteOrderMark) + csvLine(layout_.header()));
            return;
        }
        std::ifstream in(path_, std::ios::binary);
        makeRoom(lines, roomForRecords(lineBreaks(in, path_)));
        read(in, path_, layout_, lines, damaged_, largestNumber_);
        for (const auto& t : lines)
            largestNumber_ = std::max(largestNumber_, t.number);
        char last = 0;
        if (::pread(fd_, &last, 1, info.st_size - 1) == 1)
            needsLineBreak_ = last != '\n';
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

// A record is one physical line: each is read on its own, within the bound, so a damaged line (cut
// short, an unclosed quote, far too long) is skipped and can never swallow the next.
// '\r' where the text's lines end in CR alone (as "CSV (Macintosh)" writes them), else '\n'; told
// by the first line end of a stream that can go back, which is left where it was.
char ResultsFile::lineEnd(std::istream& in)
{
    const auto start = in.tellg();
    if (start < 0)
        return '\n';
    char head[1 << 16];
    in.read(head, sizeof head);
    const std::string_view seen(head, std::size_t(in.gcount()));
    in.clear();
    in.seekg(start);
    const auto cr = seen.find('\r');
    return cr != std::string_view::npos && cr < seen.find('\n') && (cr + 1 >= seen.size() || seen[cr + 1] != '\n')
               ? '\r'
               : '\n';
}

void ResultsFile::read(std::istream& in, const std::string& path, ResultsLayout& layout, std::vector<Trial>& lines,
                       std::vector<DamagedLine>& damaged, int& damagedNumber, std::vector<int>* numbers)
{
    const char end = lineEnd(in);
    std::string line;
    int number = 0;
    // A line's cells, or why they cannot be read.
    std::istringstream one;
    const auto parse = [&one](const std::string& text, CsvRecord& record) -> std::optional<Words> {
        if (splitPlainLine(text, record.cells))
            return std::nullopt;
        one.str(text);
        one.clear();
        CsvReader reader(one);
        try {
            if (reader.next(record))
                return std::nullopt;
            return Words{"空の行です", "an empty line"};
        } catch (const CsvError&) {
            return Words{"引用符で始まるセルが閉じられていません", "a quoted cell is never closed"};
        }
    };
    CsvRecord record;
    for (;;) {
        const LineRead got = readLine(in, line, CsvReader::kMaxRecordBytes, number > 0, end);
        if (got == LineRead::End)
            break;
        ++number;
        if (number == 1) {
            if (got != LineRead::Line || parse(line, record))
                throw ForeignResultsFileError(path);
            layout = ResultsLayout(record.cells, path);
            continue;
        }
        if (got == LineRead::Line && line.empty())
            continue;
        std::optional<Words> why;
        if (got == LineRead::TooLong)
            why = Words{"1 MiB より長い行です", "a line longer than 1 MiB"};
        else
            why = parse(line, record);
        const bool cells = !why;
        if (cells) {
            Words notATrial;
            Trial& trial = lines.emplace_back();  // read where it stays
            if (layout.read(record.cells, trial, &notATrial, lines.size() > 1 ? &lines[lines.size() - 2] : nullptr)) {
                if (numbers)
                    numbers->push_back(number);
                continue;
            }
            lines.pop_back();
            why = std::move(notATrial);
        }
        damaged.push_back({number, *why});
        // A damaged line's trial number, where it can still be read, is not given again.
        if (cells)
            damagedNumber = std::max(damagedNumber, layout.trialNumber(record.cells).value_or(0));
    }
}

ResultsFileInUseError::ResultsFileInUseError(std::string_view path)
    : Error({"記録ファイル " + std::string(path) + " は別の画面で使われています",
             "the results file " + std::string(path) + " is in use by another window"},
            Words{"このプログラムか別のプログラムの別のセッションが、記録のために開いています",
                  "another session, in this program or another, has it open for recording"})
{}

// Reads up to the next LF, keeping at most limit bytes; the rest of a longer line is passed over
// unread (or, for a header, not at all). The stream's own line reading takes the line a piece at a
// time, each piece found in its buffer at once rather than character by character.
ResultsFile::LineRead ResultsFile::readLine(std::istream& in, std::string& line, std::size_t limit, bool passOver,
                                            char end)
{
    line.clear();
    bool any = false;
    char piece[1 << 14];
    for (;;) {
        in.getline(piece, sizeof piece, end);
        const auto got = std::size_t(in.gcount());
        const bool ended = !in.fail() && !in.eof();  // at its LF, which got counts
        const std::size_t kept = ended ? got - 1 : got;
        any = any || got > 0;
        if (line.size() + kept > limit) {
            in.clear(in.rdstate() & std::ios::badbit);
            if (passOver && !ended)
                in.ignore(std::numeric_limits<std::streamsize>::max(), end);
            return LineRead::TooLong;
        }
        line.append(piece, kept);
        if (ended || in.eof() || in.bad())
            break;
        in.clear();  // the piece was full: the line goes on
    }
    if (!any)
        return LineRead::End;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (end == '\r' && !line.empty() && line.front() == '\n')
        line.erase(0, 1);  // a CRLF line appended to a file of CR lines
    return LineRead::Line;
}

std::vector<Trial> readResultsLines(const std::string& path, std::vector<DamagedLine>* damagedLines,
                                    std::vector<int>* lineNumbers)
{
    if (const auto what = notAFile(path); what && what->english != "a folder")
        throw FileReadError(path, Words{what->japanese + "で、ファイルではありません", "it is " + what->english + ", not a file"});
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw FileReadError(path, errno);
    if (std::error_code ignored; std::filesystem::is_directory(path, ignored))
        throw FileReadError(path, EISDIR);
    std::size_t breaks = 0;
    if (std::error_code ignored; std::filesystem::is_regular_file(path, ignored))
        breaks = lineBreaks(in, path);
    ResultsLayout layout;
    std::vector<Trial> lines;
    makeRoom(lines, breaks);
    if (lineNumbers)
        lineNumbers->reserve(breaks);
    std::vector<DamagedLine> damaged;
    int number = 0;
    ResultsFile::read(in, path, layout, lines, damaged, number, lineNumbers);
    if (in.bad())
        throw FileReadError(path, EIO);
    if (damagedLines)
        *damagedLines = std::move(damaged);
    return lines;
}

ResultsFile::~ResultsFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int ResultsFile::nextTrialNumber() const
{
    return largestNumber_ + 1;
}

ResultsFileChangedError::ResultsFileChangedError(const std::string& path, const Words& what, Words cause)
    : Error({path + what.japanese, path + what.english}, std::move(cause))
{}

void ResultsFile::checkUnchanged() const
{
    struct stat held {
    }, named{};
    if (::fstat(fd_, &held) != 0)
        throw StreamWriteError(path_, errno);
    if (::stat(path_.c_str(), &named) != 0)
        throw ResultsFileChangedError(path_, {" は移されたか消されました", " was moved or removed"},
                                      Words{causeIn(std::strerror(errno), Language::Japanese), std::strerror(errno)});
    if (named.st_dev != device_ || named.st_ino != inode_)
        throw ResultsFileChangedError(path_,
                                      {" は別のプログラムに置き換えられました", " was replaced by another program"},
                                      Words{"そのパスはいま、開いたものとは別のファイルを指しています",
                                            "the path now names another file than the one opened"});
    const Words sizes{"このセッションが残した " + std::to_string(size_) + " バイトが " + std::to_string(held.st_size) +
                          " バイトになっています",
                      std::to_string(held.st_size) + " bytes where this session left " + std::to_string(size_)};
    if (held.st_size < size_)
        throw ResultsFileChangedError(path_, {" は別のプログラムに短くされました", " was cut short by another program"},
                                      sizes);
    if (held.st_size > size_)
        throw ResultsFileChangedError(
            path_, {" に別のプログラムが書き足しました", " was written to by another program"}, sizes);
    char last = '\n';
    if (size_ > 0 && !needsLineBreak_ && ::pread(fd_, &last, 1, size_ - 1) == 1 && last != '\n')
        throw ResultsFileChangedError(path_,
                                      {" は別のプログラムに書き換えられました", " was rewritten by another program"},
                                      Words{"最後の行がもう改行で終わっていません",
                                            "its last line no longer ends with a line break"});
}

void ResultsFile::writeLine(const std::string& text)
{
    checkUnchanged();
    const std::string line = (needsLineBreak_ ? "\r\n" : "") + text;
    const off_t before = ::lseek(fd_, 0, SEEK_END);
    const std::span<const std::uint8_t> piece(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
    int error = writeAll(fd_, FilePieces(&piece, 1), write_) ? 0 : errno;
    if (!error && ::fsync(fd_) != 0)
        error = errno;
    if (error) {
        // Take back whatever got out, so that the next line starts where this one did.
        if (before >= 0 && ::ftruncate(fd_, before) == 0)
            throw StreamWriteError(path_, error);
        const int cutError = errno;
        struct stat now {};
        const bool known = ::fstat(fd_, &now) == 0;
        if (known && now.st_size == before)
            throw StreamWriteError(path_, error);  // nothing got out: nothing to take back
        // What got out stays: the next line starts on a line of its own, after it.
        needsLineBreak_ = true;
        if (known)
            size_ = now.st_size;
        throw StreamWriteError(path_, error,
                               notTakenBack(cutError) +
                                   Words{"。次の行はその後から始まります", "; the next line starts after it"});
    }
    size_ = before + off_t(line.size());
    needsLineBreak_ = false;
}

void ResultsFile::append(const Trial& trial)
{
    writeLine(csvLine(layout_.cells(trial)));
    largestNumber_ = std::max(largestNumber_, trial.number);
}

// A void line names its trial by participant, session and number (a file of an earlier version has
// no session: its lines name theirs by participant and number).
VoidedTrials voidedTrials(const std::vector<Trial>& lines)
{
    VoidedTrials voided;
    for (const auto& t : lines)
        if (t.status == TrialStatus::Void)
            voided.insert({t.participant, t.session, t.number});
    return voided;
}

SortedLines sortLines(std::vector<Trial> lines)
{
    const VoidedTrials voided = voidedTrials(lines);
    return sortLines(std::move(lines), voided);
}

SortedLines sortLines(std::vector<Trial> lines, const VoidedTrials& voided)
{
    const auto voids = [&](const Trial& t) {
        return !voided.empty() && voided.count({t.participant, t.session, t.number});
    };
    SortedLines sorted;
    sorted.voidLines = int(std::count_if(lines.begin(), lines.end(), [](const Trial& t) {
        return t.status == TrialStatus::Void;
    }));
    for (auto& t : lines)
        if (t.status == TrialStatus::Practice && !voids(t))
            sorted.practice.push_back(std::move(t));
    std::erase_if(lines, [&](const Trial& t) { return t.status != TrialStatus::Recorded || voids(t); });
    sorted.valid = std::move(lines);
    return sorted;
}

}  // namespace yabane
