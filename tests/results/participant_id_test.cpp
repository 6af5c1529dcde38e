// One rule for a participant ID wherever it is read: the blanks at its ends are no part of it.

#include <gtest/gtest.h>

#include <fstream>

#include "results/participant_id.h"
#include "results/participants_file.h"
#include "results/results_columns.h"
#include "results/results_file.h"
#include "support/opened_results.h"
#include "support/temporary_folder.h"

namespace yabane {
namespace {

TEST(ParticipantId, TheBlanksAtItsEndsAreNoPartOfIt)
{
    const struct {
        const char* typed;
        const char* id;
    } rows[] = {
        {"S1 ", "S1"},
        {" S1", "S1"},
        {"\tS1\xE3\x80\x80", "S1"},              // a tab, an ideographic space
        {"\xC2\xA0S 1\xEF\xBB\xBF", "S 1"},      // a no-break space, a byte order mark; the inner space stays
        {"   ", ""},
        {"\xE3\x80\x80\xE3\x80\x80P\xE3\x80\x80", "P"},
        {"山田 太郎", "山田 太郎"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(participantIdOf(r.typed), r.id) << r.typed;
}

// A results file and a participants file written before the rule ("S1 " in both, or in one) read
// as S1's, so the report finds the form's answers for the trials.
TEST(ParticipantId, FilesWrittenWithBlanksReadAsTheIdWithout)
{
    testing::TemporaryFolder folder;
    {
        testing::OpenedResults file(folder / "r.csv", resultsHeaderWith({}));
        Trial t;
        t.participant = "S1 ";
        t.session = "s";
        t.number = 1;
        file.append(t);
    }
    const auto lines = readResultsLines(folder / "r.csv");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].participant.str(), "S1");
    std::ofstream(folder / "r.csv.participants.csv") << "participant,session,recorded-at,consent,age\r\n"
                                                        "S1\xE3\x80\x80,s,,yes,21\r\n"
                                                        "S2,s,,yes\r\n";
    const ParticipantsTable table = readParticipants(folder / "r.csv.participants.csv");
    ASSERT_TRUE(table.find("S1"));
    EXPECT_EQ(table.find("S1")->answers, (std::vector<std::string>{"21"}));
    // The row a cell short is left out, and said with the file's path and its line once.
    ASSERT_EQ(table.leftOut.size(), 1u);
    EXPECT_EQ(table.leftOut[0].english,
              "the participants file " + (folder / "r.csv.participants.csv") +
                  ", line 3: 4 cells where its header has 5, left out");
}

}  // namespace
}  // namespace yabane
