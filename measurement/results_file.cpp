#include "measurement/results_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "measurement/csv.h"
#include "measurement/results_columns.h"

namespace yabane {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string number(double value, int decimals)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string optionalNumber(const std::optional<double>& value, int decimals)
{
    return value ? number(*value, decimals) : std::string();
}

template <class T>
bool parse(const std::string& text, T& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

template <class T>
bool parseOptional(const std::string& text, std::optional<T>& value)
{
    if (text.empty()) {
        value.reset();
        return true;
    }
    T v{};
    if (!parse(text, v))
        return false;
    value = v;
    return true;
}

int choiceIndex(const std::string& text, std::string_view (*name)(int), int count)
{
    for (int i = 0; i < count; ++i)
        if (text == name(i))
            return i;
    int value = 0;
    return parse(text, value) ? value : -1;
}

std::string headerLine()
{
    return std::string(kBom) + csvLine(resultsColumns());
}

}  // namespace

ForeignResultsFileError::ForeignResultsFileError(std::string_view path)
    : Error("ファイル " + std::string(path) + " は測定記録ではありません",
            "its first line is not the header of a yabane results file")
{}

std::vector<std::string> toCells(const Trial& t)
{
    std::vector<std::string> c;
    c.push_back(t.participant);
    c.push_back(std::to_string(t.number));
    c.push_back(t.recordedAt);
    c.emplace_back(t.status == TrialStatus::Void ? kVoidStatus : kRecordedStatus);
    for (auto v : t.condition.fields)
        c.push_back(std::to_string(v));
    const auto kind = figureKindName(t.condition.figureKind);
    c.push_back(kind.empty() ? std::to_string(t.condition.figureKind) : std::string(kind));
    const auto start = comparisonStartName(t.comparisonStart);
    c.push_back(start.empty() ? std::to_string(t.comparisonStart) : std::string(start));
    c.push_back(std::to_string(t.comparisonLength));
    c.push_back(std::to_string(t.comparisonHeight));
    c.push_back(std::to_string(t.startLength));
    c.push_back(std::to_string(t.startHeight));
    c.push_back(std::to_string(t.steps));
    c.push_back(number(t.seconds, 3));
    c.push_back(std::to_string(t.errorPixels()));
    c.push_back(optionalNumber(t.errorPercent(), 4));
    c.push_back(optionalNumber(t.viewingDistanceMm, 1));
    c.push_back(optionalNumber(t.pixelPitchMm, 5));
    std::optional<double> pse, error;
    if (t.viewingDistanceMm && t.pixelPitchMm) {
        pse = visualAngleDegrees(t.comparisonLength, *t.pixelPitchMm, *t.viewingDistanceMm);
        error = pse.value() - visualAngleDegrees(t.condition.field(IntegerField::RegionLength), *t.pixelPitchMm,
                                                 *t.viewingDistanceMm);
    }
    c.push_back(optionalNumber(pse, 4));
    c.push_back(optionalNumber(error, 4));
    c.push_back(t.plan);
    c.push_back(t.seed ? std::to_string(*t.seed) : std::string());
    c.push_back(t.sessionIndex ? std::to_string(t.sessionIndex) : std::string());
    c.push_back(optionalNumber(t.shownAtSeconds, 4));
    c.push_back(optionalNumber(t.recordedAtSeconds, 4));
    c.push_back(t.screen);
    c.push_back(t.version);
    return c;
}

std::optional<Trial> fromCells(const std::vector<std::string>& c)
{
    if (c.size() != resultsColumns().size())
        return std::nullopt;
    Trial t;
    std::size_t i = 0;
    t.participant = c[i++];
    if (!parse(c[i++], t.number))
        return std::nullopt;
    t.recordedAt = c[i++];
    const std::string& status = c[i++];
    if (status != kRecordedStatus && status != kVoidStatus)
        return std::nullopt;
    t.status = status == kVoidStatus ? TrialStatus::Void : TrialStatus::Recorded;
    for (auto& v : t.condition.fields)
        if (!parse(c[i++], v))
            return std::nullopt;
    t.condition.figureKind = choiceIndex(c[i++], figureKindName, kFigureKindCount);
    t.comparisonStart = choiceIndex(c[i++], comparisonStartName, 2);
    bool ok = parse(c[i++], t.comparisonLength) && parse(c[i++], t.comparisonHeight) && parse(c[i++], t.startLength) &&
              parse(c[i++], t.startHeight) && parse(c[i++], t.steps) && parse(c[i++], t.seconds);
    i += 2;  // the errors follow from the rest
    ok = ok && parseOptional(c[i++], t.viewingDistanceMm) && parseOptional(c[i++], t.pixelPitchMm);
    i += 2;  // so do the angles
    t.plan = c[i++];
    ok = ok && parseOptional(c[i++], t.seed);
    if (!c[i].empty())
        ok = ok && parse(c[i], t.sessionIndex);
    ++i;
    ok = ok && parseOptional(c[i++], t.shownAtSeconds) && parseOptional(c[i++], t.recordedAtSeconds);
    t.screen = c[i++];
    t.version = c[i++];
    if (!ok)
        return std::nullopt;
    return t;
}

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
        if (first != std::string(kBom) + header.substr(0, header.size() - 2) &&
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
    std::size_t done = 0;
    int error = 0;
    while (done < line.size()) {
        const ssize_t n = write_ ? write_(fd_, line.data() + done, line.size() - done)
                                 : ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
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
