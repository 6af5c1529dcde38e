/*
 * Stores participants as CSV rows on disk by two routes: a participant without a row is appended
 * in place, and one who has a row gets the whole text rebuilt and swapped in by rename.
 * ParticipantsFile::keep picks the route by calling find, which reads the file again each time.
 * Both routes build their cells with headerOf and cellsOf, and refuse an existing header that
 * differs from the form's before anything is written. Reading is looser: it demands only the fixed
 * leading columns, takes the others as the form's fields, and sets aside rows of another width.
 */
#include "results/participants_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <span>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/regular_file.h"
#include "base/write_all.h"
#include "results/csv.h"
#include "results/participant_id.h"

namespace yabane {

namespace {

// The order matters beyond the header: cellsOf writes its first four cells in it, and the reading
// code and withParticipant address cells 0 to 3 by position.
const std::vector<std::string> kFirst = {"participant", "session", "recorded-at", "consent"};

std::vector<std::string> headerOf(const std::vector<std::string>& fields)
{
    std::vector<std::string> h = kFirst;
    h.insert(h.end(), fields.begin(), fields.end());
    return h;
}

Error notOurs(const std::string& path, int line, const Words& why)
{
    return Error({"参加者ファイル " + path + " の " + std::to_string(line) + " 行目: " + why.japanese,
                  "the participants file " + path + ", line " + std::to_string(line) + ": " + why.english});
}

// A fault the CSV reader found, whose message names its line.
Error csvFault(const std::string& path, const CsvError& e)
{
    return Error({"参加者ファイル " + path + " の " + e.message().japanese,
                  "the participants file " + path + ", " + e.message().english});
}

Error otherForm(const std::string& path)
{
    return notOurs(path, 1,
                   {"見出しがこの計画の参加者票と違います（別の計画の参加者か、別のファイルです）",
                    "its header is not this plan's participant form (another plan's, or another file)"});
}

// Makes a row exactly as wide as the header, because readParticipantsText leaves out a row of any
// other width. With 7 columns and one answer, the 5 cells made are padded with 2 empty ones;
// answers beyond the width are dropped.
std::vector<std::string> cellsOf(const ParticipantRecord& record, std::size_t width)
{
    std::vector<std::string> cells{record.participant, record.session, record.recordedAt,
                                   record.consented ? "yes" : ""};
    cells.insert(cells.end(), record.answers.begin(), record.answers.end());
    cells.resize(width);
    return cells;
}

// Flushes a folder's entries to the disk (a file created or renamed in it).
void syncFolder(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has an empty parent path, so the current folder is opened instead.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0) {
        // Kept before close, which may set errno itself.
        const int error = errno;
        if (dir >= 0)
            ::close(dir);
        throw StreamWriteError(path, error);
    }
    ::close(dir);
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error({"参加者ファイル " + path + " を開けません",
                     "cannot open the participants file " + path},
                    std::strerror(errno));
    // The empty braces make the end-of-stream iterator, so this takes every byte; binary mode
    // keeps the CRLF endings as they are.
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes the text beside the file, flushes it and puts it in the file's place.
void replaceFile(const std::string& path, const std::string& text)
{
    const std::string fresh = path + ".new";
    // The new file lies in the same folder, so the rename stays within one file system. O_TRUNC
    // empties a leftover from an interrupted rewrite, and O_NOFOLLOW makes the open fail if the
    // name is a symbolic link.
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        throw FileCreateError(fresh, errno);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // The contents must be on the disk before the rename; otherwise a crash could leave the real
    // name pointing at a file not yet fully written.
    const bool written = writeAll(fd, std::span(&bytes, 1), {}) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!written || ::rename(fresh.c_str(), path.c_str()) != 0) {
        // If the writing succeeded, it was the rename that failed and errno is its own; otherwise
        // the cause is the value saved before close. It is read before unlink can change it.
        const int cause = written ? errno : error;
        ::unlink(fresh.c_str());
        throw StreamWriteError(path, cause);
    }
    // The rename is a change to the folder, so it needs a flush of its own. If that throws, the
    // new file is already in place.
    syncFolder(path);
}

}  // namespace

// Searches from the end, so the latest of several rows wins, the same row withParticipant
// replaces. The pointer goes into rows and holds only while the table lives unchanged.
const ParticipantRecord* ParticipantsTable::find(const std::string& participant) const
{
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (row->participant == participant)
            return &*row;
    return nullptr;
}

std::string participantsPathFor(const std::string& resultsPath)
{
    return resultsPath + ".participants.csv";
}

void appendParticipant(const std::string& path, const std::vector<std::string>& fields,
                       const ParticipantRecord& record)
{
    // Reading is needed as well as appending, for the look at the last byte below. O_NONBLOCK
    // keeps the open from waiting on something like a pipe, which the regular-file check then
    // refuses.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        throw FileCreateError(path, errno);
    // Closes the descriptor on every way out, the throws included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        throw FileCreateError(path, errno);
    if (!S_ISREG(st.st_mode))
        throw FileCreateError(path, Words{"通常のファイルではありません", "it is not a regular file"});
    const std::vector<std::string> header = headerOf(fields);
    std::string out;
    // An existing file of zero bytes is treated like a new one and gets its header together with
    // the first row.
    if (st.st_size == 0) {
        out = std::string(kByteOrderMark) + csvLine(header);
    } else {
        std::ifstream in(path, std::ios::binary);
        CsvReader reader(in);
        CsvRecord first;
        try {
            // The header must match cell for cell and in order; one renamed question is enough for
            // a refusal.
            if (!reader.next(first) || first.cells != header)
                throw otherForm(path);
        } catch (const CsvError& e) {
            throw csvFault(path, e);
        }
        // A row cut short by a crash: the new one starts on a line of its own.
        char last = '\n';
        // For a file of 120 bytes this reads byte 119. last starts as a line feed, so a failed
        // read adds no line break.
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
            out = "\r\n";
    }
    appendCsvLine(out, cellsOf(record, header.size()));
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
    if (!writeAll(fd, std::span(&bytes, 1), {}) || ::fsync(fd) != 0) {
        // What got out is taken back: no row is left cut short, to read as a shorter answer.
        const int error = errno;
        // Cuts back to the size before the write. For a new file that is 0, which the next call
        // again takes as a file to begin.
        if (::ftruncate(fd, st.st_size) != 0)
            throw StreamWriteError(path, error, notTakenBack(errno));
        throw StreamWriteError(path, error);
    }
    if (st.st_size == 0)
        syncFolder(path);
}

ParticipantsTable readParticipants(const std::string& path)
{
    if (const auto what = notAFile(path))
        throw Error({"参加者ファイル " + path + " は" + what->japanese + "で、ファイルではありません",
                     "the participants file " + path + " is " + what->english + ", not a file"});
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Error({"参加者ファイル " + path + " を開けません",
                     "cannot open the participants file " + path},
                    std::strerror(errno));
    return readParticipantsText(in, path);
}

ParticipantsTable readParticipantsText(std::istream& in, const std::string& path)
{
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
            // A row cut short by a crash, or edited: left out, and said.
            if (record.cells.size() != width) {
                const std::string line = std::to_string(record.line), have = std::to_string(record.cells.size()),
                                  want = std::to_string(width);
                table.leftOut.push_back({"参加者ファイル " + path + " の " + line + " 行目は見出しの " + want +
                                             " 列に対して " + have + " 列なので除きました",
                                         "the participants file " + path + ", line " + line + ": " + have +
                                             " cells where its header has " + want + ", left out"});
                continue;
            }
            // The ID goes through participantIdOf so that find can match it. Any consent cell
            // other than "yes" reads as not consented.
            ParticipantRecord r{participantIdOf(record.cells[0]), record.cells[1], record.cells[2],
                                record.cells[3] == "yes", {record.cells.begin() + kFirst.size(), record.cells.end()}};
            table.rows.push_back(std::move(r));
        }
    } catch (const CsvError& e) {
        throw csvFault(path, e);
    }
    return table;
}

std::string withParticipant(std::string_view text, const std::string& name, const std::vector<std::string>& fields,
                            const ParticipantRecord& record)
{
    const std::vector<std::string> header = headerOf(fields);
    std::string out(kByteOrderMark);
    appendCsvLine(out, header);
    if (text.empty()) {
        appendCsvLine(out, cellsOf(record, header.size()));
        return out;
    }
    // Every row as read, the participant's last one replaced (cut-short rows kept as they are).
    std::vector<std::vector<std::string>> rows;
    std::optional<std::size_t> last;
    std::istringstream in{std::string(text)};
    CsvReader reader(in);
    CsvRecord row;
    try {
        if (!reader.next(row) || row.cells != header)
            throw otherForm(name);
        while (reader.next(row)) {
            // Only a full-width row can be the one replaced, and each later match overrides the
            // earlier, so the last one stands.
            if (row.cells.size() == header.size() && participantIdOf(row.cells[0]) == record.participant)
                last = rows.size();
            rows.push_back(std::move(row.cells));
        }
    } catch (const CsvError& e) {
        throw csvFault(name, e);
    }
    if (last) {
        // The consent cell and the answers come from the new record; only the two cells below are
        // carried over.
        std::vector<std::string> cells = cellsOf(record, header.size());
        cells[1] = rows[*last][1];  // session
        cells[2] = rows[*last][2];  // recorded-at
        rows[*last] = std::move(cells);
    } else
        rows.push_back(cellsOf(record, header.size()));
    for (const auto& cells : rows)
        appendCsvLine(out, cells);
    return out;
}

std::optional<ParticipantRecord> ParticipantsFile::find(const std::string& participant) const
{
    std::error_code error;
    // With the error code given, a failed check also counts as absent and does not throw.
    if (!std::filesystem::exists(path_, error))
        return std::nullopt;
    const ParticipantsTable table = readParticipants(path_);
    const ParticipantRecord* row = table.find(participant);
    return row ? std::optional(*row) : std::nullopt;
}

// record.participant must already be in the form participantIdOf gives, since it is compared with
// IDs that went through it. If the existing file does not read as a participants file, find throws
// and nothing is written.
void ParticipantsFile::keep(const std::vector<std::string>& fields, const ParticipantRecord& record)
{
    if (!find(record.participant)) {
        appendParticipant(path_, fields, record);
        return;
    }
    replaceFile(path_, withParticipant(slurp(path_), path_, fields, record));
}

}  // namespace yabane
