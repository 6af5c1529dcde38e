#include "base/name_numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace yabane {
namespace {

TEST(NameNumbers, NamesAreNumberedInTheOrderTheyFirstCome)
{
    // The empty name, names that are each other's beginnings, and one that only case tells apart.
    const struct {
        std::string_view name;
        std::size_t number;
    } rows[] = {{"P1", 0}, {"P10", 1}, {"P1", 0}, {"", 2}, {"p1", 3}, {"P10", 1}, {"", 2}, {"P", 4}};
    NameNumbers numbers;
    for (const auto& row : rows)
        EXPECT_EQ(numbers.number(row.name), row.number) << row.name;
    EXPECT_EQ(numbers.names(), (std::vector<std::string_view>{"P1", "P10", "", "p1", "P"}));
}

TEST(NameNumbers, AHundredThousandNamesKeepTheirNumbersAsTheTableGrows)
{
    // From a table made for none, through every doubling: each name asked again, in another order,
    // gets the number it was first given.
    std::vector<std::string> names;
    for (int i = 0; i < 100000; ++i)
        names.push_back("P" + std::to_string(i));
    NameNumbers numbers;
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(numbers.number(names[i]), i);
    for (std::size_t i = names.size(); i-- > 0;)
        ASSERT_EQ(numbers.number(names[i]), i);
    EXPECT_EQ(numbers.names().size(), names.size());
    EXPECT_EQ(std::move(numbers).takeNames().back(), "P99999");
}

TEST(NameNumbers, RunsCountTheChangesOfNameAlongTheItems)
{
    const auto name = [](std::string_view s) { return s; };
    const struct {
        std::vector<std::string_view> items;
        std::size_t runs;
    } rows[] = {
        {{}, 0}, {{"P1"}, 1}, {{"", ""}, 1}, {{"P1", "P1", "P2", "P1"}, 3}, {{"", "P1", ""}, 3},
    };
    for (const auto& row : rows)
        EXPECT_EQ(nameRuns(row.items, name), row.runs) << row.items.size();
}

}  // namespace
}  // namespace yabane
