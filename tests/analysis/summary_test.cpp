/*
 * Checks how trials are grouped by condition and reduced to means, spreads and errors, and how the
 * result is written as CSV. Each test builds its trials through one helper that varies the figure
 * kind, the starting side and the chosen length, passes them to summarize, and compares the rows
 * with values worked by hand. Much of the checking concerns values that must stay empty when they
 * are undefined.
 */
#include <gtest/gtest.h>

#include "analysis/summary.h"

namespace yabane {
namespace {

// The region length is fixed at 150, so a trial's error in pixels is pse - 150. The kind separates
// conditions, and start puts a trial in the ascending (csSmaller) or descending (csLarger) series.
// Pixel pitch and viewing distance are left unset.
Trial trial(int kind, int start, std::int32_t pse)
{
    Trial t;
    t.condition.fields[static_cast<std::size_t>(IntegerField::RegionLength)] = 150;
    t.condition.fields[static_cast<std::size_t>(IntegerField::FinAngle)] = 30;
    t.condition.figureKind = kind;
    t.comparisonStart = start;
    t.comparisonLength = pse;
    return t;
}

// Worked by hand: PSEs 140, 146 (ascending) and 152, 158 (descending): mean 149, squared deviations
// 81 + 9 + 9 + 81 = 180, SD = sqrt(180 / 3) = sqrt(60), SE = sqrt(60) / 2; error -1 px, -2/3 %.
TEST(Summary, HandComputedTable)
{
    // The outward trial stands between inward ones, so grouping cannot rely on equal conditions
    // being adjacent.
    const auto s =
        summarize({trial(fkInward, csSmaller, 140), trial(fkOutward, csLarger, 165), trial(fkInward, csSmaller, 146),
                   trial(fkInward, csLarger, 152), trial(fkInward, csLarger, 158)});
    ASSERT_EQ(s.size(), 2u);
    const ConditionSummary& a = s[0];
    EXPECT_EQ(a.condition.figureKind, fkInward);
    EXPECT_EQ(a.n, 4);
    EXPECT_DOUBLE_EQ(a.meanPse, 149);
    EXPECT_NEAR(*a.sdPse, 7.745966692, 1e-9);
    EXPECT_NEAR(*a.sePse, 3.872983346, 1e-9);
    EXPECT_DOUBLE_EQ(a.meanErrorPixels, -1);
    EXPECT_NEAR(*a.meanErrorPercent, -0.666666667, 1e-9);
    EXPECT_EQ(a.ascending.n, 2);
    EXPECT_DOUBLE_EQ(*a.ascending.meanPse, 143);
    EXPECT_EQ(a.descending.n, 2);
    EXPECT_DOUBLE_EQ(*a.descending.meanPse, 155);

    // A single trial has no spread, and an empty series no mean.
    const ConditionSummary& b = s[1];
    // With n = 1 the divisor n - 1 would be zero, so SD and SE are empty, not 0.
    EXPECT_EQ(b.n, 1);
    EXPECT_DOUBLE_EQ(b.meanPse, 165);
    EXPECT_FALSE(b.sdPse);
    EXPECT_FALSE(b.sePse);
    EXPECT_DOUBLE_EQ(*b.meanErrorPercent, 10);
    EXPECT_EQ(b.ascending.n, 0);
    EXPECT_FALSE(b.ascending.meanPse);
    EXPECT_EQ(b.descending.n, 1);
}

TEST(Summary, VisualAngleOnlyWhenEveryTrialKnowsIt)
{
    Trial t = trial(fkInward, csSmaller, 150);
    t.pixelPitchMm = 0.25;
    t.viewingDistanceMm = 573;
    // 150 px at 0.25 mm is 37.5 mm: 2 atan(18.75 / 573) = 3.7485... degrees.
    auto s = summarize({t});
    EXPECT_NEAR(*s[0].meanPseDegrees, 3.74848, 1e-4);
    EXPECT_DOUBLE_EQ(*s[0].meanErrorDegrees, 0);
    // The second trial has the same condition but no pitch or distance, and that alone empties the
    // mean angle for the row.
    s = summarize({t, trial(fkInward, csSmaller, 150)});
    EXPECT_FALSE(s[0].meanPseDegrees);
}

TEST(Summary, ARegionLengthOfZeroHasNoPercent)
{
    Trial t = trial(fkInward, csSmaller, 5);
    t.condition.fields[static_cast<std::size_t>(IntegerField::RegionLength)] = 0;
    // The error is 5 px here, but a percentage would divide by the zero length.
    EXPECT_FALSE(t.errorPercent());
    EXPECT_FALSE(summarize({t})[0].meanErrorPercent);
}

TEST(Summary, CsvHasOneLinePerConditionAndEmptyCellsForWhatIsUndefined)
{
    const std::string csv = summaryCsv(summarize({trial(fkOutward, csLarger, 165)}));
    // The line breaks at both ends pin the whole row. After the mean 165.000 come empty SD and SE,
    // then the error of 15 px, which is 10 % of 150. The ascending series shows a count of 0 and
    // an empty mean.
    EXPECT_NE(csv.find("\r\n150,0,0,0,0,0,0,0,0,0,0,30,0,outward,1,165.000,,,15.000,10.000,,0,,1,165.000,,\r\n"),
              std::string::npos)
        << csv;
}

}  // namespace
}  // namespace yabane
