#pragma once

// Where a session's participant rows go: the participants file beside a results file
// (participants_file.h), or in a browser its own storage. A participant has one row: the answers
// given before the trials are kept when they are given, and the questions after the trials complete
// that same row, so a participant resumed later is known and not asked again.

#include <optional>
#include <string>
#include <vector>

#include "base/language.h"

namespace yabane {

struct ParticipantRecord {
    std::string participant, session, recordedAt;
    bool consented = false;
    std::vector<std::string> answers;  // the form's fields in order, then the questions after
};

class ParticipantSink {
public:
    virtual ~ParticipantSink() = default;
    // The sink's name as messages give it (a file's path).
    virtual const std::string& path() const = 0;
    // The participant's row, if one is kept. Throws Error when what is kept cannot be read.
    virtual std::optional<ParticipantRecord> find(const std::string& participant) const = 0;
    // Keeps the row durably under the header of these fields: the participant's row is completed
    // with its answers (its session and time as they were), else the row is added. Throws when it
    // is not kept; then what was kept stays as it was.
    virtual void keep(const std::vector<std::string>& fields, const ParticipantRecord& record) = 0;
};

}  // namespace yabane
