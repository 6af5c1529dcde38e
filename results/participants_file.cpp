#include "results/participants_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/write_all.h"
#include "results/csv.h"

namespace yabane {

namespace {

const std::vector<std::string> kFirst = {"participant", "session", "recorded-at", "consent"};

std::vector<std::string> headerOf(const std::vector<std::string>& fields)
{
    std::vector<std::string> h = kFirst;
    h.insert(h.end(), fields.begin(), fields.end());
    return h;
}

std::string nameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

Error notOurs(const std::string& path, int line, const Words& why)
{
    return Error({"参加者ファイル " + nameOf(path) + " " + std::to_string(line) + " 行目: " + why.japanese,
                  "the participants file " + nameOf(path) + " line " + std::to_string(line) + ": " + why.english});
}

}  // namespace

std::string participantsPathFor(const std::string& resultsPath)
{
    return resultsPath + ".participants.csv";
}

void appendParticipant(const std::string& path, const std::vector<std::string>& fields,
                       const ParticipantRecord& record)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        throw FileCreateError(path, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        throw FileCreateError(path, errno);
    if (!S_ISREG(st.st_mode))
        throw FileCreateError(path, "it is not a regular file");
    const std::vector<std::string> header = headerOf(fields);
    std::string out;
    if (st.st_size == 0) {
        out = std::string(kByteOrderMark) + csvLine(header);
    } else {
        std::ifstream in(path, std::ios::binary);
        CsvReader reader(in);
        CsvRecord first;
        try {
            if (!reader.next(first) || first.cells != header)
                throw notOurs(path, 1,
                              {"見出しがこの計画の参加者票と違います（別の計画の参加者か、別のファイルです）",
                               "its header is not this plan's participant form (another plan's, or another file)"});
        } catch (const CsvError& e) {
            throw notOurs(path, e.line(), e.message());
        }
        // A row cut short by a crash: the new one starts on a line of its own.
        char last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
            out = "\r\n";
    }
    std::vector<std::string> cells{record.participant, record.session, record.recordedAt,
                                   record.consented ? "yes" : ""};
    cells.insert(cells.end(), record.answers.begin(), record.answers.end());
    cells.resize(header.size());
    appendCsvLine(out, cells);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
    if (!writeAll(fd, std::span(&bytes, 1), {}) || ::fsync(fd) != 0) {
        // What got out is taken back: no row is left cut short, to read as a shorter answer.
        const int error = errno;
        if (::ftruncate(fd, st.st_size) != 0)
            throw StreamWriteError(path, error, std::strerror(errno));
        throw StreamWriteError(path, error);
    }
    if (st.st_size == 0) {
        const std::string folder = std::filesystem::path(path).parent_path().string();
        const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::fsync(dir) != 0) {
            const int error = errno;
            if (dir >= 0)
                ::close(dir);
            throw StreamWriteError(path, error);
        }
        ::close(dir);
    }
}

ParticipantsTable readParticipants(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error({"参加者ファイル " + nameOf(path) + " を開けません",
                     "cannot open the participants file " + nameOf(path)},
                    std::strerror(errno));
    ParticipantsTable table;
    CsvReader reader(in);
    CsvRecord record;
    try {
        if (!reader.next(record) || record.cells.size() < kFirst.size() ||
            !std::equal(kFirst.begin(), kFirst.end(), record.cells.begin()))
            throw notOurs(path, 1, {"参加者ファイルの見出しではありません", "its header is not a participants file's"});
        table.fields.assign(record.cells.begin() + kFirst.size(), record.cells.end());
        const std::size_t width = record.cells.size();
        while (reader.next(record)) {
            if (record.cells.size() != width)
                continue;  // a row cut short by a crash
            ParticipantRecord r{record.cells[0], record.cells[1], record.cells[2], record.cells[3] == "yes",
                                {record.cells.begin() + kFirst.size(), record.cells.end()}};
            table.rows.push_back(std::move(r));
        }
    } catch (const CsvError& e) {
        throw notOurs(path, e.line(), e.message());
    }
    return table;
}

}  // namespace yabane
