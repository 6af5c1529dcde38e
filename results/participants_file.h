#pragma once

// The participants file beside a results file ("r.csv" gives "r.csv.participants.csv"): who took
// part, never in the trial lines. CSV in UTF-8 with a byte order mark, lines ending in CRLF, the
// header "participant,session,recorded-at,consent," and then the form's fields by name (the
// questions after the trials among them, declared from the start so the file keeps one header); a
// row for each participant, appended and flushed to the disk (fsync, the folder too for a new
// file) when the participant's form is done, before the first trial, as a trial is. The questions
// after the trials complete the participant's row: the file is then written anew beside itself,
// flushed, and put in its place in one rename, so a crash leaves the old file or the new, never a
// mix. consent is "yes" where a consent text was agreed to, empty where none was asked. A file
// whose header is another form's is refused and left untouched.

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "results/participant_sink.h"

namespace yabane {

struct ParticipantsTable {
    std::vector<std::string> fields;  // the form's names
    std::vector<ParticipantRecord> rows;
    std::vector<Words> leftOut;  // the rows that could not be read (a cell missing or too many), said
    // The participant's last row, if any.
    const ParticipantRecord* find(const std::string& participant) const;
};

std::string participantsPathFor(const std::string& resultsPath);

// Appends the row, creating the file with the header of these fields. Throws FileCreateError,
// StreamWriteError, or Error when the file's header is another form's.
void appendParticipant(const std::string& path, const std::vector<std::string>& fields,
                       const ParticipantRecord& record);
// Throws Error naming the file (and line) for a file that cannot be read or is not one.
ParticipantsTable readParticipants(const std::string& path);
// The same of a participants file's text; name is its name in messages.
ParticipantsTable readParticipantsText(std::istream& in, const std::string& name);

// The text of a participants file with the record kept: the participant's last row completed with
// the record's answers (its session and time kept as they were), else the row appended (a new text
// begins with the byte order mark and the header). Every other row is kept as it was read. Throws Error naming the file when the text's header is another form's.
std::string withParticipant(std::string_view text, const std::string& name, const std::vector<std::string>& fields,
                            const ParticipantRecord& record);

// The sink on disk.
class ParticipantsFile : public ParticipantSink {
public:
    explicit ParticipantsFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const override { return path_; }
    // None where the file does not exist yet.
    std::optional<ParticipantRecord> find(const std::string& participant) const override;
    void keep(const std::vector<std::string>& fields, const ParticipantRecord& record) override;

private:
    std::string path_;
};

}  // namespace yabane
