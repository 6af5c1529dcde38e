/*
 * Checks the CSV tables as text: each test builds summaries or ANOVAs from trials, has them
 * written as CSV, and mostly parses the result back with CsvReader, so that quoting and columns
 * are tested along with the figures. records() does the parsing and cell() looks a value up by its
 * column's name, which keeps those checks independent of column order. Figures are compared as
 * strings, so a change in the number of decimals fails too.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "analysis/analysis_tables.h"
#include "results/csv.h"
#include "support/four_participants.h"

namespace yabane {
namespace {

// Row 0 of the result is the header, so data rows count from 1. The byte order mark is checked
// first, as each table read this way must begin with it.
std::vector<std::vector<std::string>> records(const std::string& text)
{
    EXPECT_EQ(text.substr(0, kByteOrderMark.size()), kByteOrderMark);
    std::istringstream in(text);
    CsvReader reader(in);
    std::vector<std::vector<std::string>> out;
    for (CsvRecord r; reader.next(r);)
        out.push_back(r.cells);
    return out;
}

std::string cell(const std::vector<std::vector<std::string>>& table, std::size_t row, const std::string& column)
{
    const auto& header = table.front();
    const auto at = std::find(header.begin(), header.end(), column);
    // An EXPECT, as gtest's ASSERT macros need a function returning void; the return below then
    // avoids reading past the header when the column is missing.
    EXPECT_NE(at, header.end()) << column;
    return at == header.end() ? "" : table.at(row).at(std::size_t(at - header.begin()));
}

// The participants' means of the four-participant data, rounded to four decimals; the R values of
// the analysis tests, rounded.
TEST(AnalysisTables, WideHasOneRowPerParticipantAndAColumnPerCondition)
{
    const auto wide = records(wideCsv(summarizeParticipants(four_participants::trials())));
    // The header and four participants.
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_EQ(wide[0], (std::vector<std::string>{"participant", "inward_fin_angle_15", "inward_fin_angle_30",
                                                 "inward_fin_angle_60", "outward_fin_angle_15", "outward_fin_angle_30",
                                                 "outward_fin_angle_60"}));
    // P1: (135.5 - 150) / 150 * 100 = -9.6667, 139 gives -7.3333, 145.5 gives -3, 163 gives 8.6667.
    EXPECT_EQ(wide[1], (std::vector<std::string>{"P1", "-9.6667", "-7.3333", "-3.0000", "8.6667", "6.6667", "1.6667"}));
    EXPECT_EQ(wide[4][0], "P4");
}

TEST(AnalysisTables, GroupAndAnovaCarryFourDecimals)
{
    const auto participants = summarizeParticipants(four_participants::trials());
    const auto group = records(groupCsv(summarizeGroup(participants)));
    // The header and six conditions, two figure kinds by three fin angles.
    ASSERT_EQ(group.size(), 7u);
    EXPECT_EQ(cell(group, 1, "figure-kind"), "inward");
    EXPECT_EQ(cell(group, 1, "fin-angle"), "15");
    EXPECT_EQ(cell(group, 1, "participants"), "4");
    EXPECT_EQ(cell(group, 1, "mean-error-percent"), "-8.3333");
    EXPECT_EQ(cell(group, 1, "ci95-low-error-percent"), "-12.8961");
    EXPECT_EQ(cell(group, 1, "ci95-high-error-percent"), "-3.7706");
    // With four participants, t is the mean over its standard error, -8.3333 / 1.4337, and dz
    // below is t / sqrt(4) = -2.9062.
    EXPECT_EQ(cell(group, 1, "t"), "-5.8124");
    EXPECT_EQ(cell(group, 1, "df"), "3");
    EXPECT_EQ(cell(group, 1, "p"), "0.0101");
    EXPECT_EQ(cell(group, 1, "dz"), "-2.9062");

    const auto anova = records(anovaCsv(anovasByDesign(participants)));
    ASSERT_EQ(anova.size(), 4u);
    // F is (169.4537 / 2) / (13.6204 / 6) = 37.3236, and partial eta squared 169.4537 / (169.4537
    // + 13.6204) = 0.9256. The HF epsilon stays 2.0637 although it is above 1; its p is then the
    // uncorrected 0.0004.
    EXPECT_EQ(anova[3], (std::vector<std::string>{"figure-kind:fin-angle", "2", "6", "169.4537", "13.6204", "37.3236",
                                                  "0.0004", "0.9256", "0.8848", "0.0008", "2.0637", "0.0004", "0.8698",
                                                  "0.8698", "0.5691", "adjustment", ""}));
    EXPECT_EQ(anova[0][10], "hf-epsilon");
    EXPECT_EQ(anova[0][14], "ges");
    EXPECT_EQ(cell(anova, 1, "gg-epsilon"), "");  // one degree of freedom: nothing to correct
    EXPECT_EQ(cell(anova, 1, "mauchly-w"), "");
    EXPECT_EQ(cell(anova, 1, "ges"), "0.8894");
}

TEST(AnalysisTables, ParticipantsAndLongKeepEveryRow)
{
    const auto trials = four_participants::trials();
    const auto participants = records(participantsCsv(summarizeParticipants(trials)));
    // The header and 24 rows: four participants by six conditions.
    ASSERT_EQ(participants.size(), 25u);
    EXPECT_EQ(cell(participants, 1, "participant"), "P1");
    // 0.6745 times the SD of 137 and 134, which is 2.1213.
    EXPECT_EQ(cell(participants, 1, "probable-error"), "1.4308");
    EXPECT_EQ(cell(participants, 1, "ascending-minus-descending"), "3.0000");
    EXPECT_EQ(cell(participants, 1, "mean-height"), "");

    const auto long_ = records(longCsv(trials));
    // The header and 48 trials, two for each of the 24 cells above.
    ASSERT_EQ(long_.size(), 49u);
    EXPECT_EQ(cell(long_, 2, "participant"), "P1");
    EXPECT_EQ(cell(long_, 2, "comparison-start"), "larger");
    EXPECT_EQ(cell(long_, 2, "comparison-length"), "134");
    // (134 - 150) / 150 * 100.
    EXPECT_EQ(cell(long_, 2, "error-percent"), "-10.6667");
}

TEST(AnalysisTables, NoAnalysisIsTheHeaderAlone)
{
    // One participant in one condition leaves no factor to test, so no effect row may follow the
    // header.
    const Condition c = four_participants::condition(fkInward, 30);
    const auto anova = records(
        anovaCsv(anovasByDesign(summarizeParticipants({four_participants::trial("A", c, csSmaller, 140)}))));
    EXPECT_EQ(anova.size(), 1u);
}

// A name a hand-edited file holds with a NUL or an escape is written out in the tables, so that
// no spreadsheet cuts its cell there; a plain name is as it was.
TEST(AnalysisTables, ControlCharactersInANameAreWrittenOut)
{
    std::vector<Trial> trials = four_participants::trials();
    // The length 4 keeps the NUL inside the name (P, NUL, 1, escape), and the split literal keeps
    // the digit 1 from being read as part of the octal escape.
    for (auto& t : trials)
        if (t.participant == std::string("P1"))
            t.participant = std::string("P\0" "1\x1b", 4);
    const std::string table = longCsv(trials);
    EXPECT_EQ(table.find('\0'), std::string::npos);
    EXPECT_EQ(table.find('\x1b'), std::string::npos);
    // The NUL becomes \x00, followed by the name's own 1, then \x1B for the escape.
    EXPECT_NE(table.find("P\\x001\\x1B,"), std::string::npos) << table.substr(0, 400);
    EXPECT_NE(table.find("\nP2,"), std::string::npos);
    const std::string rows = participantsCsv(summarizeParticipants(trials, 0));
    EXPECT_EQ(rows.find('\0'), std::string::npos);
}

}  // namespace
}  // namespace yabane
