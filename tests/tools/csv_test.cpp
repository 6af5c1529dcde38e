/*
 * Checks parseCsv on text held in memory: how it splits cells, numbers its records and rejects bad
 * quoting.
 */
#include <gtest/gtest.h>

#include "csv.h"

namespace yabane::render {
namespace {

using Cells = std::vector<std::string>;

TEST(Csv, RecordsAndLines)
{
    const auto records = parseCsv("a,b,c\r\n1,,3\n\n\"x,y\",\"say \"\"hi\"\"\",\"two\nlines\"\nlast");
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
    const auto records = parseCsv("\xEF\xBB\xBFtest,\n");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cells, (Cells{"test", ""}));
}

TEST(Csv, Malformed)
{
    EXPECT_THROW(parseCsv("a,\"open\n"), CsvError);
    EXPECT_THROW(parseCsv("\"closed\"x,b\n"), CsvError);
}

} // namespace
} // namespace yabane::render
