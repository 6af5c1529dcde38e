/*
 * Checks PlainParameters, which keeps its values as text and turns them into integers when they
 * are read. Region and fin texts are parsed strictly, while the comparison's length and height
 * read as 0 when they hold no integer.
 */
#include <gtest/gtest.h>

#include "base/error.h"
#include "stimulus/parameters.h"

namespace yabane {
namespace {

TEST(PlainParameters, StartWithTheWindowDefaults)
{
    PlainParameters p;
    EXPECT_EQ(p.RegionLength(), 150);
    EXPECT_EQ(p.RegionWidth(), 50);
    EXPECT_EQ(p.RegionFrameThickness(), 1);
    EXPECT_EQ(p.RegionFrameBrightness(), 0);
    EXPECT_EQ(p.RegionInsideBrightness(), 255);
    EXPECT_EQ(p.read(IntegerField::RegionColorRed), 255);
    EXPECT_EQ(p.read(IntegerField::RegionColorGreen), 0);
    EXPECT_EQ(p.read(IntegerField::RegionColorBlue), 0);
    EXPECT_EQ(p.FinBrightness(), 0);
    EXPECT_EQ(p.FinThickness(), 1);
    EXPECT_EQ(p.FinLength(), 50);
    EXPECT_EQ(p.FinAngle(), 30);
    EXPECT_EQ(p.StackGap(), 150);
    EXPECT_EQ(p.FigureKind(), 0);
    EXPECT_EQ(p.ComparisonStart(), 0);
    EXPECT_EQ(p.ComparisonLength(), 100);
    EXPECT_EQ(p.ComparisonHeight(), 30);
    EXPECT_EQ(p.SavePath(), "c:\\stimulus.bmp");
}

TEST(PlainParameters, ParseEveryReadAnew)
{
    PlainParameters p;
    p.setText(IntegerField::FinLength, "0x20");
    EXPECT_EQ(p.FinLength(), 32);
    // Storing bad text does not throw; the read after it does. No failure is remembered, so the
    // next good text reads normally.
    p.setText(IntegerField::FinLength, "x");
    EXPECT_THROW(p.FinLength(), ConversionError);
    p.setText(IntegerField::FinLength, "-7");
    EXPECT_EQ(p.FinLength(), -7);
}

TEST(PlainParameters, ComparisonWritesStoreDecimalTextAndSignalOnlyChanges)
{
    PlainParameters p;
    int changes = 0;
    p.setComparisonChangeHandler([&] { ++changes; });
    p.setComparisonLength(120);
    EXPECT_EQ(p.comparisonLengthText(), "120");
    EXPECT_EQ(changes, 1);
    // The value is already 120, so the handler must stay silent and the count remains 1.
    p.setComparisonLength(120);
    EXPECT_EQ(changes, 1);
    p.setComparisonHeight(-2147483647 - 1);
    EXPECT_EQ(p.comparisonHeightText(), "-2147483648");
    EXPECT_EQ(p.ComparisonHeight(), -2147483647 - 1);
    EXPECT_EQ(changes, 2);
}

TEST(PlainParameters, ClearedSpinTextReadsZero)
{
    PlainParameters p;
    p.setComparisonLengthText("");
    EXPECT_EQ(p.ComparisonLength(), 0);
    // The same "1.5" in a strictly parsed field would throw; here it reads 0 in place of the
    // earlier height.
    p.setComparisonHeightText("1.5");
    EXPECT_EQ(p.ComparisonHeight(), 0);
}

}  // namespace
}  // namespace yabane
