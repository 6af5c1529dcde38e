#include <gtest/gtest.h>

#include <sstream>

#include "results/csv.h"

namespace yabane {
namespace {

using Cells = std::vector<std::string>;

std::vector<CsvRecord> readAll(const std::string& text, std::size_t limit = CsvReader::kMaxRecordBytes)
{
    std::istringstream in(text);
    CsvReader reader(in, limit);
    std::vector<CsvRecord> records;
    CsvRecord r;
    while (reader.next(r))
        records.push_back(r);
    return records;
}

TEST(Csv, RecordsAndLines)
{
    const auto records = readAll("a,b,c\r\n1,,3\n\n\"x,y\",\"say \"\"hi\"\"\",\"two\nlines\"\nlast");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].cells, (Cells{"a", "b", "c"}));
    EXPECT_EQ(records[1].cells, (Cells{"1", "", "3"}));
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[2].cells, (Cells{"x,y", "say \"hi\"", "two\nlines"}));
    EXPECT_EQ(records[2].line, 4);
    EXPECT_EQ(records[3].cells, Cells{"last"});
    EXPECT_EQ(records[3].line, 6);
}

TEST(Csv, ByteOrderMarkAndTrailingComma)
{
    const auto records = readAll("\xEF\xBB\xBFtest,\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cells, (Cells{"test", ""}));
}

// As spreadsheet programs and Python's csv module read them.
TEST(Csv, StrayQuotesAreCharacters)
{
    const struct {
        const char* name;
        const char* text;
        Cells cells;
    } rows[] = {
        {"text after a closing quote", "\"120\"x,b\n", {"120x", "b"}},
        {"quote inside an unquoted cell", "12\"3,b\n", {"12\"3", "b"}},
        {"quote at the end of an unquoted cell", "abc\",b\n", {"abc\"", "b"}},
        {"empty quoted cell", "\"\",b\n", {"", "b"}},
    };
    for (const auto& row : rows) {
        const auto records = readAll(row.text);
        ASSERT_EQ(records.size(), 1u) << row.name;
        EXPECT_EQ(records[0].cells, row.cells) << row.name;
    }
}

TEST(Csv, AnUnclosedQuoteNamesItsLineAfterTheRecordsBeforeIt)
{
    std::istringstream in("a\nb\n\"open\nmore\n");
    CsvReader reader(in);
    CsvRecord r;
    ASSERT_TRUE(reader.next(r));
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.cells, Cells{"b"});
    try {
        reader.next(r);
        FAIL();
    } catch (const CsvError& e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_STREQ(e.what(), "3 行目: 引用符で始まるセルが閉じられていません");
        EXPECT_EQ(e.message().english, "line 3: a quoted cell is never closed");
    }
    EXPECT_FALSE(reader.next(r));
}

TEST(Csv, AnOverlongRecordStopsTheReaderWithoutReadingOn)
{
    struct Endless : std::streambuf {
        int_type underflow() override
        {
            static char zero = 'z';
            setg(&zero, &zero, &zero + 1);
            return 'z';
        }
    } endless;
    std::istream in(&endless);
    CsvReader reader(in, 1000);
    CsvRecord r;
    EXPECT_THROW(reader.next(r), CsvError);
    EXPECT_FALSE(reader.next(r));
}

TEST(Csv, WrittenLinesReadBack)
{
    const Cells cells{"P01", "矢羽, \"内向\"", "two\nlines", "", "plain"};
    EXPECT_EQ(csvLine({"a", "b,c", "say \"x\""}), "a,\"b,c\",\"say \"\"x\"\"\"\r\n");
    const auto records = readAll(csvLine(cells) + csvLine({"next"}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].cells, cells);
    EXPECT_EQ(records[1].cells, Cells{"next"});
    EXPECT_EQ(records[1].line, 3);
}

// A cell a spreadsheet would run is written as text (an apostrophe in front, quoted), numbers stay
// numbers, and every cell reads back as it was.
TEST(Csv, CellsThatASpreadsheetWouldRunAreWrittenAsTextAndReadBackExactly)
{
    const struct {
        std::string cell;
        std::string written;
    } rows[] = {
        {"=1+1", "\"'=1+1\""},
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+cmd", "\"'+cmd\""},
        {"@SUM(1)", "\"'@SUM(1)\""},
        {"-2+3", "\"'-2+3\""},
        {"\t=1", "\"'\t=1\""},
        {"\r=1", "\"'\r=1\""},
        {"'=1", "\"''=1\""},    // an apostrophe of its own is kept
        {"''-x", "\"'''-x\""},  // however many
        {"-", "\"'-\""},
        // Numbers and what cannot run are written as they are.
        {"-4.5555", "-4.5555"},
        {"+12", "+12"},
        {"-1e-5", "-1e-5"},
        {"-.5", "-.5"},
        {"'quoted'", "'quoted'"},
        {"'", "'"},
        {"P=1", "P=1"},
        {"a-b", "a-b"},
        {"", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(csvLine({row.cell, "x"}), row.written + ",x\r\n") << row.cell;
        const auto records = readAll(csvLine({row.cell, row.cell}));
        ASSERT_EQ(records.size(), 1u) << row.cell;
        EXPECT_EQ(records[0].cells, (Cells{row.cell, row.cell})) << row.cell;
    }
    // As a spreadsheet saves such a cell again, without the quotes.
    EXPECT_EQ(readAll("'=1+1,'-2+3,'x\n")[0].cells, (Cells{"=1+1", "-2+3", "'x"}));
}

// A plain line is split without the reader; every line the split takes must read as the reader
// reads it, and every line it leaves must be one the reader is needed for.
TEST(Csv, APlainLineSplitsAsTheReaderReadsIt)
{
    const struct {
        std::string line;
        bool plain;
    } rows[] = {
        {"a,b,c", true},
        {"P01,,3,", true},  // empty cells, a trailing comma
        {",", true},
        {"'=1+1,'-2+3,'x,''=1", true},  // saved again by a spreadsheet: one apostrophe off
        {"内向図形,矢羽の角度 40°", true},
        {"a,\"b,c\"", false},     // quoted
        {"a,say \"hi\"", false},  // a quote inside a cell: the reader's
        {"a\rb", false},          // a line end of its own
        {std::string(kByteOrderMark) + "a", false},
        {"", false},
    };
    for (const auto& row : rows) {
        Cells split{"left", "from", "before", "the", "line"};  // room kept, never seen
        ASSERT_EQ(splitPlainLine(row.line, split), row.plain) << row.line;
        if (row.plain)
            EXPECT_EQ(split, readAll(row.line)[0].cells) << row.line;
        else
            EXPECT_EQ(split, (Cells{"left", "from", "before", "the", "line"})) << row.line;
    }
}

}  // namespace
}  // namespace yabane
