// 表示: the summaries offered, their keys whatever a participant is called, and each one's CSV.

#include <gtest/gtest.h>

#include "analysis/analysis_tables.h"
#include "analysis/group_summary.h"
#include "analysis/summary.h"
#include "analysis/summary_choice.h"
#include "support/four_participants.h"

namespace yabane {
namespace {

// The order is checked as well as the choice: the pool comes last even when it is the sole entry,
// and the group appears first once there are two names.
TEST(SummaryChoice, TheGroupFromTwoParticipantsOnThenEachOneThenThePool)
{
    // Joins the keys in the order offered, each followed by a space, hence the trailing space in
    // the expected strings.
    const auto keys = [](const std::vector<std::string>& names) {
        std::string out;
        for (const auto& c : summaryChoices(names))
            out += c.key() + " ";
        return out;
    };
    EXPECT_EQ(keys({}), "pooled ");
    EXPECT_EQ(keys({"P01"}), "participant:P01 pooled ");
    EXPECT_EQ(keys({"P01", "P02"}), "group participant:P01 participant:P02 pooled ");
}

// A participant called "group", "pooled" or "participant:x" is a participant still.
TEST(SummaryChoice, AKeyNamesItsChoiceWhateverTheParticipantIsCalled)
{
    // A participant's key is the name behind "participant:", so one called "group" gives
    // "participant:group", and "participant:x" gives "participant:participant:x": reading it back
    // may strip the prefix once only.
    for (const std::string name : {"group", "pooled", "participant:x", "", "山田, \"P01\""}) {
        const SummaryChoice choice{SummaryChoice::Kind::Participant, name};
        EXPECT_EQ(SummaryChoice::fromKey(choice.key()), choice) << name;
    }
    EXPECT_EQ(SummaryChoice::fromKey("group"), (SummaryChoice{SummaryChoice::Kind::Group, {}}));
    EXPECT_EQ(SummaryChoice::fromKey("pooled"), (SummaryChoice{SummaryChoice::Kind::Pooled, {}}));
    // Keys are matched by exact case, and an unknown key gives no choice instead of a default.
    EXPECT_EQ(SummaryChoice::fromKey("Group"), std::nullopt);
    // The number passed in is the count of participants, which the group's caption shows and a
    // single participant's does not.
    EXPECT_EQ((SummaryChoice{SummaryChoice::Kind::Group, {}}).caption(4).japanese,
              "群（参加者 4 名、各自の平均を 1 つと数える）");
    EXPECT_EQ((SummaryChoice{SummaryChoice::Kind::Participant, "P2"}).caption(4).english, "Participant P2");
}

TEST(SummaryChoice, EachChoiceSavesItsOwnColumns)
{
    const auto trials = four_participants::trials();
    const auto participants = summarizeParticipants(trials);
    // Both sides are computed, so this ties each choice to its summary and CSV writer and says
    // nothing of the CSV text itself. The group is built from the participants' summaries, the
    // pool straight from the trials.
    EXPECT_EQ(summaryChoiceCsv({SummaryChoice::Kind::Group, {}}, participants, trials),
              groupCsv(summarizeGroup(participants)));
    EXPECT_EQ(summaryChoiceCsv({SummaryChoice::Kind::Participant, "P2"}, participants, trials),
              participantsCsv(rowsOf(participants, "P2")));
    EXPECT_EQ(summaryChoiceCsv({SummaryChoice::Kind::Pooled, {}}, participants, trials), summaryCsv(summarize(trials)));
    // Two participants must give different text, or the equality for P2 could not show that the
    // name is used.
    EXPECT_NE(summaryChoiceCsv({SummaryChoice::Kind::Participant, "P2"}, participants, trials),
              summaryChoiceCsv({SummaryChoice::Kind::Participant, "P3"}, participants, trials));
}

}  // namespace
}  // namespace yabane
