#pragma once

// Who took part, from the participants files (results/participants_file.h): each participant once
// (their first row; a later session's form is not counted again), and each field described: a field
// whose every answer is a number by its mean, sample SD and range, any other by its counts of each
// answer. Empty answers are left out of a field's n. "age" and "gender" (female, male, other) make
// the methods text's sentence: "参加者は 12 名（女性 7 名，平均年齢 21.3 歳，SD 1.2，範囲 19–24）".

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/language.h"
#include "results/participants_file.h"
#include "results/trial.h"

namespace yabane {

struct FieldDescription {
    std::string name;
    int n = 0;  // participants who answered
    bool numeric = false;
    std::optional<double> mean, sd, min, max;       // a numeric field's
    std::vector<std::pair<std::string, int>> counts;  // another's, by answer in order of first answer
};

struct ParticipantsDescription {
    int participants = 0;  // with a row in a participants file
    int consented = 0;     // of them, those whose row records the consent given on screen
    std::vector<FieldDescription> fields;
};

// Describes the participants named (those whose trials are analysed) from the tables' rows. A
// participant with several rows is described by the first row of a session that recorded trials
// (recorded: participant and session), else by their first row: a session left before its first
// trial does not speak for the one that measured.
ParticipantsDescription describeParticipants(const std::vector<ParticipantsTable>& tables,
                                             const std::vector<std::string>& participants,
                                             const std::set<std::pair<std::string, std::string>>& recorded = {});
// The participants and sessions of these trials, for describeParticipants.
std::set<std::pair<std::string, std::string>> recordedSessions(const std::vector<Trial>& trials);

// The methods text's sentence for n participants: their number, women (and men, others) and age,
// and the consent given on screen where the rows record it.
Words participantsSentence(int n, const ParticipantsDescription& description);

}  // namespace yabane
