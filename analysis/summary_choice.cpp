/*
 * Turns a choice of summary into a key, a caption and CSV text, and builds the list of choices on
 * offer. The kinds are told apart by a switch in key(), caption() and summaryChoiceCsv(), so a new
 * kind needs a case in each of them and a branch in fromKey(). Group and participant CSV come from
 * the per-participant summaries, pooled CSV straight from the trials.
 */
#include "analysis/summary_choice.h"

#include "analysis/analysis_tables.h"
#include "analysis/group_summary.h"
#include "analysis/summary.h"

namespace yabane {
namespace {

const std::string kParticipantPrefix = "participant:";

}  // namespace

std::string SummaryChoice::key() const
{
    switch (kind) {
    case Kind::Group:
        return "group";
    case Kind::Participant:
        // The prefix keeps an ID from reading as another kind: a participant called "group" gets
        // the key "participant:group".
        return kParticipantPrefix + participant;
    case Kind::Pooled:
        return "pooled";
    }
    return {};
}

std::optional<SummaryChoice> SummaryChoice::fromKey(const std::string& key)
{
    if (key == "group")
        return SummaryChoice{Kind::Group, {}};
    if (key == "pooled")
        return SummaryChoice{Kind::Pooled, {}};
    // rfind from position 0 can match only at the start. What follows is taken as the ID
    // unchecked: "participant:A:1" gives "A:1", and a bare prefix gives an empty ID.
    if (key.rfind(kParticipantPrefix, 0) == 0)
        return SummaryChoice{Kind::Participant, key.substr(kParticipantPrefix.size())};
    return std::nullopt;
}

Words SummaryChoice::caption(std::size_t participants) const
{
    const std::string n = std::to_string(participants);
    switch (kind) {
    case Kind::Group:
        return {"群（参加者 " + n + " 名、各自の平均を 1 つと数える）",
                "Group (" + n + " participants, each one's mean counted once)"};
    case Kind::Participant:
        return {"参加者 " + participant, "Participant " + participant};
    case Kind::Pooled:
        return {"全試行をまとめて（参加者を区別しない）", "All trials pooled (participants not told apart)"};
    }
    return {};
}

std::vector<SummaryChoice> summaryChoices(const std::vector<std::string>& participants)
{
    std::vector<SummaryChoice> choices;
    if (participants.size() > 1)
        choices.push_back({SummaryChoice::Kind::Group, {}});
    for (const auto& name : participants)
        choices.push_back({SummaryChoice::Kind::Participant, name});
    choices.push_back({SummaryChoice::Kind::Pooled, {}});
    return choices;
}

std::string summaryChoiceCsv(const SummaryChoice& choice, const std::vector<ParticipantCondition>& participants,
                             const std::vector<Trial>& valid)
{
    switch (choice.kind) {
    case SummaryChoice::Kind::Group:
        return groupCsv(summarizeGroup(participants));
    case SummaryChoice::Kind::Participant:
        return participantsCsv(rowsOf(participants, choice.participant));
    case SummaryChoice::Kind::Pooled:
        return summaryCsv(summarize(valid));
    }
    return {};
}

}  // namespace yabane
