#pragma once

// 表示: which summary of the trials that count is shown and saved: the group (offered from two
// participants on, and then the first choice), one participant (the first choice for one), or
// every trial pooled. A choice has a key that names it whatever a participant is called
// ("group", "participant:ID", "pooled"), a caption, and its CSV: the group's, the participant's
// or the pool's columns.

#include <optional>
#include <string>
#include <vector>

#include "analysis/participant_summary.h"
#include "base/language.h"
#include "results/trial.h"

namespace yabane {

struct SummaryChoice {
    enum class Kind { Group, Participant, Pooled };
    Kind kind = Kind::Pooled;
    std::string participant;  // for one participant

    std::string key() const;
    static std::optional<SummaryChoice> fromKey(const std::string& key);
    // participants: how many the group has.
    Words caption(std::size_t participants) const;
    friend bool operator==(const SummaryChoice&, const SummaryChoice&) = default;
};

// The choices for these participants, in the order offered.
std::vector<SummaryChoice> summaryChoices(const std::vector<std::string>& participants);

// The chosen summary as CSV, from the trials that count and their participants' summaries.
std::string summaryChoiceCsv(const SummaryChoice& choice, const std::vector<ParticipantCondition>& participants,
                             const std::vector<Trial>& valid);

}  // namespace yabane
