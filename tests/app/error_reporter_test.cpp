#include <gtest/gtest.h>

#include "app/error_reporter.h"

namespace {

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstFullStopWithTheRestInLowerCase)
{
    EXPECT_EQ(applicationTitle("/usr/bin/yabane"), "yabane");
    EXPECT_EQ(applicationTitle("C:/thesis/Project1.exe"), "Project1");
    EXPECT_EQ(applicationTitle("YABANE"), "Yabane");
    EXPECT_EQ(applicationTitle("my.tool.bin"), "my");
    EXPECT_EQ(applicationTitle("x"), "x");
}

TEST(BoxMessage, AppendsAFullStopAfterCharactersAboveIt)
{
    EXPECT_EQ(boxMessage(QString::fromUtf8("'x' は整数ではありません")),
              QString::fromUtf8("'x' は整数ではありません."));
    EXPECT_EQ(boxMessage("done."), "done.");
    EXPECT_EQ(boxMessage("ends with a dash -"), "ends with a dash -");  // '-' is below '.'
    EXPECT_EQ(boxMessage("ends with a slash/"), "ends with a slash/.");
    EXPECT_EQ(boxMessage("count 9"), "count 9.");
    EXPECT_EQ(boxMessage(""), "");
}

}  // namespace
