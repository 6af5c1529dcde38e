// The timing check's figures, its frames' file and the names it is saved under.

#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>

#include "study/timing_check.h"
#include "support/temporary_folder.h"

namespace yabane {
namespace {

TEST(TimingCheck, FiguresOfTheFrames)
{
    // Intervals 16, 17, 17, 40 and 16 ms. By hand (and Python's statistics module): median 17 ms,
    // 1000 / 17 = 58.8235 Hz; the 40 ms interval is over 1.2 x 17 = 20.4 ms; sample SD of the
    // intervals sqrt(442.8 / 4) = 10.5214 ms.
    const TimingFigures f = timingFigures({0, 0.016, 0.033, 0.050, 0.090, 0.106});
    EXPECT_EQ(f.frames, 6);
    EXPECT_EQ(f.intervals, 5);
    ASSERT_TRUE(f.refreshHz && f.intervalSdMs);
    EXPECT_NEAR(*f.refreshHz, 58.8235294, 1e-6);
    EXPECT_NEAR(*f.intervalSdMs, 10.5214068, 1e-6);
    EXPECT_EQ(f.late, 1);
    EXPECT_DOUBLE_EQ(f.lateShare(), 0.2);

    const struct {
        std::vector<double> times;
        int intervals;
        bool refresh, sd;
    } few[] = {{{}, 0, false, false}, {{1.0}, 0, false, false}, {{1.0, 1.02}, 1, true, false}};
    for (const auto& row : few) {
        const TimingFigures g = timingFigures(row.times);
        EXPECT_EQ(g.intervals, row.intervals);
        EXPECT_EQ(g.refreshHz.has_value(), row.refresh);
        EXPECT_EQ(g.intervalSdMs.has_value(), row.sd);
        EXPECT_EQ(g.late, 0);
    }
}

TEST(TimingCheck, EachFrameIsARowWithItsIntervalAndWhetherItWasLate)
{
    EXPECT_EQ(timingCheckCsv({10, 10.0165, 10.05}),
              "frame,time-s,interval-ms,late\n1,10.000000,,\n2,10.016500,16.500,no\n3,10.050000,33.500,yes\n");
}

TEST(TimingCheck, TheTextSaysTheFiguresInEitherLanguage)
{
    TimingCheck check{"2026-12-17T10:00:00+09:00", "HDMI-1 1920x1080", 60.0, false, {0, 0.016, 0.033, 0.050, 0.090, 0.106}};
    const Words text = timingCheckText(check, timingFigures(check.frameTimes));
    for (const char* line : {"画面: HDMI-1 1920x1080（報告されたリフレッシュレート 60.00 Hz）\n",
                             "測定したリフレッシュレート: 58.82 Hz（フレーム間隔の中央値 17.000 ms）\n",
                             "フレーム間隔の SD: 10.521 ms\n", "遅れたフレーム（中央値の 1.2 倍を超える間隔）: 1 / 5（20.0 %）\n",
                             "ディスプレイへの同期: なし（フレームはタイマーで刻んだ）\n"})
        EXPECT_NE(text.japanese.find(line), std::string::npos) << line << "\n" << text.japanese;
    for (const char* line : {"measured refresh rate: 58.82 Hz (median frame interval 17.000 ms)\n",
                             "late (dropped) frames, intervals over 1.2 times the median: 1 of 5 (20.0 %)\n",
                             "swaps synchronised to the display: no (the frames were paced by a timer)\n"})
        EXPECT_NE(text.english.find(line), std::string::npos) << line << "\n" << text.english;
    const TimingCheckRecord record = timingCheckRecord(check);
    EXPECT_EQ(record.at, check.at);
    EXPECT_EQ(record.late, 1);
    EXPECT_EQ(record.intervals, 5);
    EXPECT_FALSE(record.synchronised);
}

// A second check of the day is saved beside the first, never over it.
TEST(TimingCheck, ASecondCheckOfTheDayTakesTheNextFreeName)
{
    testing::TemporaryFolder folder;
    const std::string at = "2026-12-17T10:00:00+09:00";
    EXPECT_EQ(timingCheckFiles(folder.path().string(), at).csv, folder / "timing-check-2026-12-17.csv");
    std::ofstream(folder / "timing-check-2026-12-17.csv") << "x";
    std::ofstream(folder / "timing-check-2026-12-17-2.txt") << "x";
    const TimingCheckFiles files = timingCheckFiles(folder.path().string(), at);
    EXPECT_EQ(files.csv, folder / "timing-check-2026-12-17-3.csv");
    EXPECT_EQ(files.text, folder / "timing-check-2026-12-17-3.txt");
    // A link among the names, pointing nowhere, takes its name: nothing is made where it points.
    std::filesystem::create_symlink(folder / "elsewhere/escaped.csv", folder / "timing-check-2026-12-17-3.csv");
    EXPECT_EQ(timingCheckFiles(folder.path().string(), at).csv, folder / "timing-check-2026-12-17-4.csv");
}

}  // namespace
}  // namespace yabane
