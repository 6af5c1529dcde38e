// The timing check's screen, on timers and a clock the test advances.

#include <gtest/gtest.h>

#include <QTest>
#include <fstream>
#include <iterator>

#include "app/timing_check_view.h"
#include "fake_timers.h"
#include "support/temporary_folder.h"

namespace {

// A one-second check whose clock and timers are moved by hand; done collects each result handed
// over.
struct Check {
    Check()
    {
        auto made = std::make_unique<FakeTimers>();
        // The view takes ownership of the timers below, so their address is noted first.
        timers = made.get();
        view = std::make_unique<TimingCheckView>(
            1.0, [this] { return now; }, [this](const yabane::TimingCheck& c) { done.push_back(c); }, std::move(made));
    }
    // Shows one frame after the given time. A failed assertion here leaves only this method, and
    // the test goes on.
    void frame(double seconds = 1.0 / 60)
    {
        // The clock moves before the timer fires, so the frame is stamped with its new time.
        now += seconds;
        ASSERT_TRUE(timers->elapse(Timers::Kind::Frame));
    }
    double now = 50;
    FakeTimers* timers = nullptr;
    std::unique_ptr<TimingCheckView> view;
    std::vector<yabane::TimingCheck> done;
};

TEST(TimingCheckView, ShowsFramesForTheSecondsAskedThenClosesAndHandsOverTheirTimes)
{
    Check check;
    check.view->present(nullptr);
    ASSERT_TRUE(check.view->isVisible());
    EXPECT_EQ(check.timers->running.at(Timers::Kind::Frame), 17);  // one refresh of the screen's 60 Hz
    for (int i = 0; i < 30; ++i)
        check.frame();
    check.frame(3.0 / 60);  // two frames missed
    for (int i = 0; i < 27; ++i)
        check.frame();
    EXPECT_TRUE(check.done.empty());  // 58 frames' time from the first
    // The 59th frame comes 29 + 3 + 27 + 1 = 60 sixtieths after the first, which is the full
    // second asked for.
    check.frame();
    ASSERT_EQ(check.done.size(), 1u);
    EXPECT_FALSE(check.view->isVisible());
    EXPECT_FALSE(check.timers->running.count(Timers::Kind::Frame));
    const yabane::TimingCheck& c = check.done[0];
    EXPECT_EQ(c.frameTimes.size(), 59u);
    EXPECT_FALSE(c.synchronised);
    EXPECT_FALSE(c.screen.empty());
    const yabane::TimingFigures f = yabane::timingFigures(c.frameTimes);
    // 59 times make 58 gaps in one second, so a plain mean would give 58 Hz; the long gap must not
    // pull the figure below 60.
    EXPECT_NEAR(*f.refreshHz, 60, 1e-6);
    // The long gap counts as one late frame, though two refreshes passed in it.
    EXPECT_EQ(f.late, 1);
}

TEST(TimingCheckView, EscapeEndsItWithTheFramesShownSoFar)
{
    Check check;
    check.view->present(nullptr);
    for (int i = 0; i < 5; ++i)
        check.frame();
    QTest::keyClick(check.view.get(), Qt::Key_Escape);
    ASSERT_EQ(check.done.size(), 1u);
    // Ending early keeps the frames already shown rather than dropping the result.
    EXPECT_EQ(check.done[0].frameTimes.size(), 5u);
    QTest::keyClick(check.view.get(), Qt::Key_Escape);
    EXPECT_EQ(check.done.size(), 1u);  // handed over once
}

TEST(TimingCheckView, TheCheckIsSavedAsItsFramesAndItsText)
{
    yabane::testing::TemporaryFolder folder;
    const yabane::TimingCheck check{"2026-12-17T10:00:00+09:00", "screen 1600x1000", 60.0, false, {1, 1.02, 1.04}};
    const auto files = saveTimingCheck(check, folder.path().string(), yabane::Language::English);
    // Only the date part of the check's time goes into the file name.
    EXPECT_EQ(files.csv, folder / "timing-check-2026-12-17.csv");
    const auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    };
    // The files must hold just what the formatting functions return for the same check.
    EXPECT_EQ(read(files.csv), yabane::timingCheckCsv(check.frameTimes));
    EXPECT_EQ(read(files.text), yabane::timingCheckText(check, yabane::timingFigures(check.frameTimes)).english);
    // A folder that does not exist is reported as an error, not created.
    EXPECT_THROW(saveTimingCheck(check, (folder.path() / "missing").string(), yabane::Language::English),
                 yabane::Error);
}

}  // namespace
