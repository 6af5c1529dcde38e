/*
 * Checks that Boxed copies its content, not a shared pointer to it: changing or emptying a copy
 * leaves the source alone, and an empty box copies as empty.
 */
#include "base/boxed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yabane {
namespace {

TEST(Boxed, CopiesAreValuesOfTheirOwn)
{
    Boxed<std::string> empty;
    EXPECT_FALSE(empty);
    Boxed<std::string> copyOfEmpty = empty;
    EXPECT_FALSE(copyOfEmpty);

    Boxed<std::string> text = std::string("P01");
    Boxed<std::string> copy = text;
    copy->append("-b");
    EXPECT_EQ(*text, "P01");
    EXPECT_EQ(*copy, "P01-b");
    copy = empty;
    EXPECT_FALSE(copy);
    EXPECT_EQ(*text, "P01");

    // Rows moved as a vector grows keep their values.
    std::vector<Boxed<std::string>> rows;
    // No space is reserved, so growth moves the rows. Even rows are empty and odd ones hold their
    // number.
    for (int i = 0; i < 100; ++i)
        rows.push_back(i % 2 ? Boxed<std::string>(std::to_string(i)) : Boxed<std::string>());
    EXPECT_FALSE(rows[98]);
    EXPECT_EQ(*rows[99], "99");
}

}  // namespace
}  // namespace yabane
