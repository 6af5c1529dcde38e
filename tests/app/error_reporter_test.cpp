/*
 * Checks how a failure in a handler becomes the text of a box: the title made from the program's
 * path, the full stop added to a message, and the boundary that catches what a handler throws. The
 * boundary is driven through a reporter that stores its calls instead of opening boxes, and that
 * can call back into the boundary as an open box would.
 */
#include <gtest/gtest.h>

#include "app/error_reporter.h"
#include "app/event_boundary.h"
#include "base/error.h"

#include <QStringList>
#include <new>
#include <stdexcept>

namespace {

// The first letter keeps its case while the rest is lowered: "YABANE" gives "Yabane", but "yabane"
// is not capitalised.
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
    // The last character's code decides: '/' (47) and '9' (57) are above '.' (46) and gain a full
    // stop.
    EXPECT_EQ(boxMessage(QString::fromUtf8("'x' は整数ではありません")),
              QString::fromUtf8("'x' は整数ではありません."));
    EXPECT_EQ(boxMessage("done."), "done.");
    EXPECT_EQ(boxMessage("ends with a dash -"), "ends with a dash -");  // '-' is below '.'
    EXPECT_EQ(boxMessage("ends with a slash/"), "ends with a slash/.");
    EXPECT_EQ(boxMessage("count 9"), "count 9.");
    EXPECT_EQ(boxMessage(""), "");
}

// Shows what reached the boundary; a handler run while its box is open runs nothing.
struct Boxes : ErrorReporter {
    void showError(QWidget*, const QString&, const QString& message, const QString& details) override
    {
        shown << message + " | " + details;
        if (inner)
            innerRan = boundary->run(nullptr, [] { throw std::runtime_error("again"); });
    }
    QStringList shown;
    EventBoundary* boundary = nullptr;
    // innerRan starts true, so a false afterwards proves that the nested run was tried and
    // refused.
    bool inner = false, innerRan = true;
};

TEST(EventBoundary, ShowsEachFailureOnceWithItsCauseAndNothingBare)
{
    Boxes boxes;
    EventBoundary boundary(boxes);
    boxes.boundary = &boundary;
    int settled = 0;
    EXPECT_TRUE(boundary.run(
        nullptr, [] {}, [&](bool failed) { settled += failed ? 10 : 1; }));
    EXPECT_FALSE(boundary.run(
        nullptr,
        [] {
            throw yabane::Error({"書けません", "cannot write"}, "disk full");
        },
        [&](bool failed) { settled += failed ? 10 : 1; }));
    // A success adds 1 and a failure 10, so 11 means that each run called its closing step once
    // with the right flag.
    EXPECT_EQ(settled, 11);
    EXPECT_FALSE(boundary.run(nullptr, [] { throw std::bad_alloc(); }));
    EXPECT_FALSE(boundary.run(nullptr, [] { throw std::out_of_range("vector::_M_range_check"); }));
    boxes.inner = true;
    EXPECT_FALSE(boundary.run(nullptr, [] { throw yabane::Error({"one", "one"}); }));
    EXPECT_FALSE(boxes.innerRan);
    // "again" is absent: the nested handler never ran, so it had nothing to report.
    EXPECT_EQ(boxes.shown,
              (QStringList{QString::fromUtf8("書けません. | disk full"), QString::fromUtf8("メモリが足りません. | "),
                           QString::fromUtf8("予期しないエラーが起きました. | vector::_M_range_check"),
                           QString::fromUtf8("one. | ")}));
}

}  // namespace
