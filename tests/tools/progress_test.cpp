/*
 * Feeds a Progress made-up clock times, so that its first-second silence, its terminal rewriting
 * and its line-by-line form are checked without waiting.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "tools/progress.h"

namespace yabane::render {
namespace {

using namespace std::chrono_literals;

TEST(Progress, NothingInTheFirstSecond)
{
    std::ostringstream err;
    const auto start = Progress::Clock::time_point{};
    {
        Progress p(err, true, Language::English, start);
        p.done(10, start + 999ms);
    }
    EXPECT_EQ(err.str(), "");
}

TEST(Progress, ATerminalLineIsRewrittenAtMostFourTimesASecond)
{
    std::ostringstream err;
    const auto start = Progress::Clock::time_point{};
    {
        Progress p(err, true, Language::English, start);
        // The row count equals the milliseconds passed, so the text shows when each write
        // happened: 1000, then every 250 up to 2000.
        for (int ms = 1000; ms <= 2000; ms += 10)
            p.done(ms, start + std::chrono::milliseconds(ms));
        // The rewritten line has no line end of its own; message() has to supply one before the
        // failure.
        p.message() << "a failure\n";
    }
    EXPECT_EQ(err.str(), "\rrendered 1000 rows\rrendered 1250 rows\rrendered 1500 rows\rrendered 1750 rows"
                         "\rrendered 2000 rows\na failure\n");
}

TEST(Progress, ElsewhereAWholeLineEveryFiveSeconds)
{
    std::ostringstream err;
    const auto start = Progress::Clock::time_point{};
    {
        Progress p(err, false, Language::English, start);
        // Neither the call at 0 ms nor the rows after 10000 give a line.
        for (int ms = 0; ms <= 12000; ms += 10)
            p.done(ms, start + std::chrono::milliseconds(ms));
    }
    EXPECT_EQ(err.str(), "yabane-render: rendered 5000 rows\nyabane-render: rendered 10000 rows\n");
}

}  // namespace
}  // namespace yabane::render
