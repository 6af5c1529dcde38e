#include <gtest/gtest.h>

#include <map>
#include <string>

#include "results/shared_text.h"

namespace yabane {
namespace {

// A shared text is a value: a copy reads the same, and assigning or clearing one leaves the others
// as they were.
TEST(SharedText, CopiesAreValuesThatShareTheirCharacters)
{
    SharedText a = std::string("0123456789abcdef0123");
    SharedText b = a;
    EXPECT_EQ(&a.str(), &b.str());
    b = "other";
    EXPECT_EQ(a, "0123456789abcdef0123");
    EXPECT_EQ(b, "other");
    SharedText c = std::move(a);
    EXPECT_TRUE(a.empty());  // a text moved from is empty
    EXPECT_EQ(c.size(), 20u);
    c.clear();
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(c.str(), "");
    EXPECT_EQ(SharedText(""), SharedText());
}

TEST(SharedText, ComparesAndJoinsAsItsText)
{
    const SharedText p01 = "P01", p02 = "P02";
    EXPECT_LT(p01, p02);
    EXPECT_EQ(p01, std::string("P01"));
    EXPECT_NE(p01, "P02");
    EXPECT_EQ("参加者 " + p01 + "、", "参加者 P01、");
    std::map<std::string, int> byName{{"P01", 1}};
    EXPECT_EQ(byName.at(p01), 1);
}

}  // namespace
}  // namespace yabane
