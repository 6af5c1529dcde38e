/*
 * Checks that echoed() leaves up to 80 characters unchanged and cuts longer text to 80 plus an
 * ellipsis.
 */
#include "base/error.h"

#include <gtest/gtest.h>

namespace yabane {
namespace {

TEST(Echoed, CutsAtEightyCharactersNeverInsideOne)
{
    EXPECT_EQ(echoed(""), "");
    EXPECT_EQ(echoed(std::string(80, 'a')), std::string(80, 'a'));
    EXPECT_EQ(echoed(std::string(81, 'a')), std::string(80, 'a') + "…");
    std::string japanese;
    for (int i = 0; i < 81; ++i)
        japanese += "長";  // three bytes each
    std::string eighty;
    for (int i = 0; i < 80; ++i)
        eighty += "長";
    // 81 characters are 243 bytes; the cut falls after byte 240, as one at byte 80 would split a
    // character.
    EXPECT_EQ(echoed(japanese), eighty + "…");
    EXPECT_EQ(echoed(eighty), eighty);
}

}  // namespace
}  // namespace yabane
