/*
 * Checks the lookups between names and numbers in the vocabulary tables. nameOrNumber reads text
 * into a number, nameOrNumberText writes it back, and fieldNamed finds a field by its name.
 */
#include "stimulus/vocabulary.h"

#include <gtest/gtest.h>

namespace yabane {
namespace {

TEST(NameOrNumber, ChoicesByNameOrTheirPlainNumber)
{
    struct Row {
        const char* text;
        std::optional<int> strict;  // a choice of the table
        std::optional<int> any;     // any number kept (results files)
    };
    // "02" is not the plain spelling of choice 2, so the strict reading refuses it, while the
    // other keeps it as 2. A plus sign, blanks or a number too large for int fail in both.
    const Row rows[] = {
        {"inward", 0, 0}, {"brentano", 3, 3}, {"2", 2, 2},  {"4", {}, 4},   {"-1", {}, -1}, {"02", {}, 2},
        {"+1", {}, {}},   {"Inward", {}, {}}, {"", {}, {}}, {" 1", {}, {}}, {"1 ", {}, {}}, {"99999999999", {}, {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(nameOrNumber(row.text, kFigureKindTable), row.strict) << row.text;
        EXPECT_EQ(nameOrNumber(row.text, kFigureKindTable, true), row.any) << row.text;
    }
    EXPECT_EQ(nameOrNumber("larger", kComparisonStartTable), csLarger);
    EXPECT_EQ(nameOrNumber("2", kComparisonStartTable), std::nullopt);
}

TEST(NameOrNumber, WrittenAsTheNameOrOutsideTheTableAsTheNumber)
{
    EXPECT_EQ(nameOrNumberText(kFigureKindTable, fkStacked), "stacked");
    EXPECT_EQ(nameOrNumberText(kFigureKindTable, 7), "7");
    EXPECT_EQ(nameOrNumberText(kComparisonStartTable, -1), "-1");
}

TEST(FieldTable, EveryNameLeadsBackToItsField)
{
    // Walking the table itself also covers entries added later, and catches one name given to two
    // different fields.
    for (const auto& f : kFieldTable)
        EXPECT_EQ(fieldNamed(f.name), f.field) << f.name;
    EXPECT_EQ(fieldNamed("figure-kind"), std::nullopt);
    EXPECT_EQ(fieldNamed("Region-Length"), std::nullopt);
}

}  // namespace
}  // namespace yabane
