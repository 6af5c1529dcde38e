#pragma once

// The participants file beside a results file ("r.csv" gives "r.csv.participants.csv"): who took
// part, never in the trial lines. CSV in UTF-8 with a byte order mark, lines ending in CRLF, the
// header "participant,session,recorded-at,consent," and then the form's fields by name; a row for
// each participant and session, appended and flushed to the disk (fsync, the folder too for a new
// file) when the participant's form is done, before the first trial, as a trial is. consent is
// "yes" where a consent text was agreed to, empty where none was asked. A file whose header is
// another form's is refused and left untouched.

#include <string>
#include <vector>

#include "base/error.h"

namespace yabane {

struct ParticipantRecord {
    std::string participant, session, recordedAt;
    bool consented = false;
    std::vector<std::string> answers;  // the form's fields in order
};

struct ParticipantsTable {
    std::vector<std::string> fields;  // the form's names
    std::vector<ParticipantRecord> rows;
};

std::string participantsPathFor(const std::string& resultsPath);

// Appends the row, creating the file with the header of these fields. Throws FileCreateError,
// StreamWriteError, or Error when the file's header is another form's.
void appendParticipant(const std::string& path, const std::vector<std::string>& fields,
                       const ParticipantRecord& record);
// Throws Error naming the file (and line) for a file that cannot be read or is not one.
ParticipantsTable readParticipants(const std::string& path);

}  // namespace yabane
