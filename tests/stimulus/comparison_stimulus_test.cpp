/*
 * Draws a framed rectangle near the middle of a fresh canvas from a set of parameters and checks
 * its place, its greys and the pen it leaves behind. Parameters hold text as typed, and a bad
 * number is reported only when the drawing reads it. A failed draw must leave the image white and
 * the pixel format unchanged.
 */
#include <gtest/gtest.h>

#include "base/error.h"
#include "stimulus/comparison_stimulus.h"
#include "support/error_message.h"
#include "support/pixels.h"

namespace yabane {
namespace {

using testing::Box;
using testing::inkBox;
using testing::kBlackRgb;
using testing::kWhiteRgb;

TEST(ComparisonStimulus, StartUpSize120By20)
{
    PlainParameters p;
    p.setComparisonLength(120);
    p.setComparisonHeight(20);
    Canvas c;
    drawComparisonStimulus(p, c);
    EXPECT_EQ(inkBox(c), (Box{140, 190, 259, 209}));
    // Two full rows of 120 and two columns of 18, since the rows already hold the corners: 276
    // pixels.
    EXPECT_EQ(testing::countPixels(c, kBlackRgb), 2 * 120 + 2 * 18);
    for (Point corner : {Point{140, 190}, Point{259, 190}, Point{259, 209}, Point{140, 209}})
        EXPECT_EQ(c.pixel(corner.x, corner.y), kBlackRgb);
    EXPECT_EQ(c.pixel(200, 200), kWhiteRgb);
    EXPECT_TRUE(c.is24Bit());
    // The frame pen is left for the next clearing.
    EXPECT_EQ(c.penStyle(), PenStyle::Solid);
    EXPECT_EQ(c.penWidth(), 1);
}

TEST(ComparisonStimulus, FormDefinitionSize100By30)
{
    PlainParameters p;
    Canvas c;
    drawComparisonStimulus(p, c);
    // The top row is 184, not the 185 that 200 - 30 / 2 gives, although the same halving fits
    // height 20 (190).
    EXPECT_EQ(inkBox(c), (Box{150, 184, 249, 213}));
}

TEST(ComparisonStimulus, InsideIsTheGreyOfTheInsideBrightnessNeverTheRegionColour)
{
    PlainParameters p;
    p.setText(IntegerField::RegionInsideBrightness, "128");
    p.setText(IntegerField::RegionFrameBrightness, "64");
    // A decoy: if the region colour were used, the inside would not have three equal channels.
    p.setText(IntegerField::RegionColorGreen, "255");
    Canvas c;
    drawComparisonStimulus(p, c);
    EXPECT_EQ(c.pixel(200, 200), (Rgb{128, 128, 128}));
    EXPECT_EQ(c.pixel(150, 184), (Rgb{64, 64, 64}));
}

TEST(ComparisonStimulus, Height1IsOneRowInTheFrameGrey)
{
    PlainParameters p;
    p.setComparisonHeight(1);
    p.setText(IntegerField::RegionFrameBrightness, "100");
    Canvas c;
    drawComparisonStimulus(p, c);
    EXPECT_EQ(inkBox(c), (Box{150, 199, 249, 199}));
    EXPECT_EQ(testing::countPixels(c, Rgb{100, 100, 100}), 100);
}

TEST(ComparisonStimulus, Height1WithoutFrameIsTheInsideGreyLine)
{
    PlainParameters p;
    p.setComparisonHeight(1);
    p.setText(IntegerField::RegionInsideBrightness, "10");
    p.setText(IntegerField::RegionFrameThickness, "0");
    Canvas c;
    drawComparisonStimulus(p, c);
    // Thickness 0 does not leave a one-row region blank: its 100 pixels take the inside grey
    // instead of the frame's.
    EXPECT_EQ(testing::countPixels(c, Rgb{10, 10, 10}), 100);
    EXPECT_EQ(c.penStyle(), PenStyle::Solid);  // the line pen is left
}

TEST(ComparisonStimulus, ThickFrameIsABandOverTheEdge)
{
    PlainParameters p;
    p.setText(IntegerField::RegionFrameThickness, "5");
    Canvas c;
    drawComparisonStimulus(p, c);
    // The region 150 ... 249 x 184 ... 213, its frame 5 pixels wide centred on the edge pixels.
    EXPECT_EQ(inkBox(c), (Box{148, 182, 251, 215}));
    // The top edge row 184 carries two more rows on each side, 182 ... 186, so row 187 is the
    // first inside.
    EXPECT_EQ(c.pixel(200, 186), kBlackRgb);
    EXPECT_EQ(c.pixel(200, 187), kWhiteRgb);
}

TEST(ComparisonStimulus, ClearedSpinEditorsDrawAZeroRegion)
{
    PlainParameters p;
    // An empty text and a lone minus count as 0 here and do not stop the draw, unlike the bad text
    // in the integer fields below.
    p.setComparisonLengthText("");
    p.setComparisonHeightText("-");
    Canvas c;
    drawComparisonStimulus(p, c);
    // len 0, wid 0: X0 = 200, Y0 = 200, XR = YB = 199: a 2 x 2 frame.
    EXPECT_EQ(inkBox(c), (Box{199, 199, 200, 200}));
}

TEST(ComparisonStimulus, EachReadFieldStopsTheDrawWithTheImageWhite)
{
    const IntegerField fields[] = {IntegerField::RegionFrameBrightness,
                                   IntegerField::RegionInsideBrightness,
                                   IntegerField::FinBrightness,
                                   IntegerField::RegionFrameThickness,
                                   IntegerField::FinThickness,
                                   IntegerField::FinLength,
                                   IntegerField::FinAngle};
    for (auto field : fields) {
        PlainParameters p;
        Canvas c;
        // Blacken the whole image first, so that finding it white afterwards proves the draw
        // cleared it before failing.
        c.setBrushColour(0);
        c.rectangle(0, 0, 400, 400);
        // Only one field is bad in each round, so the error can come from no other. The fin fields
        // count too.
        p.setText(field, "x");
        EXPECT_ERROR_MESSAGE(drawComparisonStimulus(p, c), ConversionError, "'x' は整数ではありません");
        EXPECT_TRUE(testing::allWhite(c)) << static_cast<int>(field);
        // The 24-bit format is set only by a draw that gets past reading its fields.
        EXPECT_FALSE(c.is24Bit());
    }
}

TEST(ComparisonStimulus, IgnoresFieldsItDoesNotRead)
{
    for (auto field : {IntegerField::RegionLength, IntegerField::RegionWidth, IntegerField::RegionColorRed,
                       IntegerField::StackGap}) {
        PlainParameters p;
        p.setText(field, "not a number");
        Canvas c;
        EXPECT_NO_THROW(drawComparisonStimulus(p, c));
    }
}

}  // namespace
}  // namespace yabane
