/*
 * Turns a list of frame times into refresh, spread and late-frame figures, and those into a trial
 * record, a CSV and a bilingual text. The median interval is the yardstick for both the figures
 * and the CSV, which work it out through the same helper and apply the same 1.2 limit, so a change
 * to that limit must be made in both and in the wording of the text. Nothing is written to disk
 * here: timingCheckFiles only picks the names.
 */
#include "study/timing_check.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "results/decimal.h"

namespace yabane {

namespace {

// Sorts a copy of the differences, so the frame order is kept for the callers. An even number of
// intervals gives the mean of the middle two: 10, 10, 12 and 30 ms give 11 ms. Fewer than two
// times have no interval and give none.
std::optional<double> medianInterval(const std::vector<double>& times)
{
    if (times.size() < 2)
        return std::nullopt;
    std::vector<double> intervals;
    for (std::size_t i = 1; i < times.size(); ++i)
        intervals.push_back(times[i] - times[i - 1]);
    std::sort(intervals.begin(), intervals.end());
    const std::size_t n = intervals.size();
    return n % 2 ? intervals[n / 2] : (intervals[n / 2 - 1] + intervals[n / 2]) / 2;
}

}  // namespace

TimingFigures timingFigures(const std::vector<double>& frameTimes)
{
    TimingFigures f;
    f.frames = int(frameTimes.size());
    const auto median = medianInterval(frameTimes);
    // Without a positive median there is no rate to divide out; only frames is filled in, and
    // intervals stays 0, which makes lateShare() 0 as well.
    if (!median || *median <= 0)
        return f;
    f.refreshHz = 1 / *median;
    f.intervals = f.frames - 1;
    double sum = 0;
    for (std::size_t i = 1; i < frameTimes.size(); ++i) {
        const double interval = frameTimes[i] - frameTimes[i - 1];
        sum += interval;
        // Adds 1 for a late frame. Times of 0, 10, 20 and 35 ms have intervals 10, 10 and 15 and a
        // median of 10, so the limit is 12 ms and one frame is late.
        f.late += interval > 1.2 * *median;
    }
    // The sample SD divides by intervals - 1, so it needs two intervals, that is three frames. For
    // 10, 10 and 15 ms the squares sum to 16.67, and the root of 16.67 / 2 is 2.887 ms.
    if (f.intervals >= 2) {
        const double mean = sum / f.intervals;
        double squares = 0;
        for (std::size_t i = 1; i < frameTimes.size(); ++i) {
            const double d = frameTimes[i] - frameTimes[i - 1] - mean;
            squares += d * d;
        }
        f.intervalSdMs = std::sqrt(squares / (f.intervals - 1)) * 1000;
    }
    return f;
}

TimingCheckRecord timingCheckRecord(const TimingCheck& check)
{
    const TimingFigures f = timingFigures(check.frameTimes);
    return {check.at, f.refreshHz, f.intervalSdMs, f.late, f.intervals, check.synchronised};
}

std::string timingCheckCsv(const std::vector<double>& frameTimes)
{
    const auto median = medianInterval(frameTimes);
    std::string out = "frame,time-s,interval-ms,late\n";
    for (std::size_t i = 0; i < frameTimes.size(); ++i) {
        out += std::to_string(i + 1) + "," + fixedDecimal(frameTimes[i], 6) + ",";
        // The first frame has no predecessor: its interval and late cells stay empty, but both
        // commas are written so that the row keeps four columns.
        if (i > 0) {
            const double interval = frameTimes[i] - frameTimes[i - 1];
            out += fixedDecimal(interval * 1000, 3) + "," + (median && interval > 1.2 * *median ? "yes" : "no");
        } else {
            out += ",";
        }
        out += "\n";
    }
    return out;
}

// The figures are taken as given, not worked out from the check, so they must come from the same
// check's frameTimes.
Words timingCheckText(const TimingCheck& check, const TimingFigures& f)
{
    const std::string reported = check.reportedHz ? fixedDecimal(*check.reportedHz, 2) + " Hz" : "";
    Words w;
    w.japanese = "yabane タイミング確認 " + check.at + "\n画面: " + check.screen +
                 (reported.empty() ? "" : "（報告されたリフレッシュレート " + reported + "）") + "\n";
    w.english = "yabane timing check " + check.at + "\nscreen: " + check.screen +
                (reported.empty() ? "" : " (reported refresh rate " + reported + ")") + "\n";
    w.japanese += "フレーム数: " + std::to_string(f.frames) + "\n";
    w.english += "frames: " + std::to_string(f.frames) + "\n";
    // The refresh and SD lines are left out when there is no figure, while the late line is always
    // written, as "0 of 0 (0.0 %)" if need be.
    if (f.refreshHz) {
        w.japanese += "測定したリフレッシュレート: " + fixedDecimal(*f.refreshHz, 2) + " Hz（フレーム間隔の中央値 " +
                      fixedDecimal(1000 / *f.refreshHz, 3) + " ms）\n";
        w.english += "measured refresh rate: " + fixedDecimal(*f.refreshHz, 2) + " Hz (median frame interval " +
                     fixedDecimal(1000 / *f.refreshHz, 3) + " ms)\n";
    }
    if (f.intervalSdMs) {
        w.japanese += "フレーム間隔の SD: " + fixedDecimal(*f.intervalSdMs, 3) + " ms\n";
        w.english += "SD of frame intervals: " + fixedDecimal(*f.intervalSdMs, 3) + " ms\n";
    }
    const std::string share = fixedDecimal(100 * f.lateShare(), 1);
    w.japanese += "遅れたフレーム（中央値の 1.2 倍を超える間隔）: " + std::to_string(f.late) + " / " +
                  std::to_string(f.intervals) + "（" + share + " %）\n";
    w.english += "late (dropped) frames, intervals over 1.2 times the median: " + std::to_string(f.late) + " of " +
                 std::to_string(f.intervals) + " (" + share + " %)\n";
    w.japanese += std::string("ディスプレイへの同期: ") +
                  (check.synchronised ? "あり\n" : "なし（フレームはタイマーで刻んだ）\n");
    w.english += std::string("swaps synchronised to the display: ") +
                 (check.synchronised ? "yes\n" : "no (the frames were paced by a timer)\n");
    return w;
}

TimingCheckFiles timingCheckFiles(const std::string& folder, const std::string& at)
{
    const std::filesystem::path base(folder);
    // The first ten characters of an ISO time are its date; a shorter string is used whole.
    const std::string day = "timing-check-" + at.substr(0, std::min<std::size_t>(at.size(), 10));
    for (int n = 1;; ++n) {
        const std::string stem = n == 1 ? day : day + "-" + std::to_string(n);
        const auto csv = base / (stem + ".csv"), text = base / (stem + ".txt");
        // A name is taken by whatever holds it, a link too (not followed): a link that points
        // nowhere would lead the file out of the folder.
        std::error_code error;
        // Both names must be free, so that the pair shares one stem: if only the day's .txt
        // exists, the .csv moves on to "-2" with it.
        if (!std::filesystem::exists(std::filesystem::symlink_status(csv, error)) &&
            !std::filesystem::exists(std::filesystem::symlink_status(text, error)))
            return {csv.string(), text.string()};
    }
}

}  // namespace yabane
