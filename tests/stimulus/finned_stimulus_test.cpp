/*
 * Checks the finned figure, its fin offsets, the comparison preset and the behaviour on unreadable
 * input, mostly by clicking draw in a fresh session and looking at its two canvases. Expected
 * pictures come from reference(), which paints from literal coordinates and so shares the canvas
 * code but not the geometry under test. A click converts the colours, then lets the preset resize
 * the comparison figure, then clears and paints the test image and finally draws the comparison.
 * The failure tests pin that order by what each error leaves untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/error.h"
#include "stimulus/fin_geometry.h"
#include "support/pixels.h"
#include "support/session.h"

namespace yabane {
namespace {

using testing::Box;
using testing::inkBox;
using testing::kBlackRgb;
using testing::kRedRgb;
using testing::kWhiteRgb;
using testing::sameBytes;
using testing::Session;

// The pixel at "to" is not painted, because lineTo leaves out its end point.
struct Segment {
    Point from, to;
};
struct Fill {
    int left, top, right, bottom;  // inclusive pixels
};

// The picture a figure must give, drawn straight from its coordinates: red fills, then black
// one-pixel fins, then black one-pixel frames.
Canvas reference(std::initializer_list<Fill> fills, std::initializer_list<Segment> fins,
                 std::initializer_list<Fill> frames)
{
    Canvas c;
    c.setPenStyle(PenStyle::Clear);
    c.setBrushColour(0x0000FF);
    // With a clear pen, rectangle() stops two short of the right and bottom it is given, hence the
    // + 2: a fill of columns 124 to 273 passes 124 and 275.
    for (const auto& f : fills)
        c.rectangle(f.left, f.top, f.right + 2, f.bottom + 2);
    c.setPenStyle(PenStyle::Solid);
    c.setPenColour(0);
    for (const auto& s : fins) {
        c.moveTo(s.from.x, s.from.y);
        c.lineTo(s.to.x, s.to.y);
    }
    // Each side leaves out its last pixel and the next side starts on it, so the closed loop
    // paints all four corners. Frames come last because they must cover the fins' first pixels, as
    // in the real figure.
    for (const auto& f : frames) {
        c.moveTo(f.left, f.top);
        c.lineTo(f.right, f.top);
        c.lineTo(f.right, f.bottom);
        c.lineTo(f.left, f.bottom);
        c.lineTo(f.left, f.top);
    }
    return c;
}

Canvas drawKind(int kind)
{
    Session s;
    s.parameters.setFigureKind(kind);
    s.clickDraw();
    return s.test;
}

TEST(FinnedStimulus, Kind0Default)
{
    // The defaults are a region of 150 by 50, fins of length 50 and an angle of 30 degrees. That
    // gives offsets of 50 * cos 30 = 43 and 50 * sin 30 = 25, so the upper left fin runs from
    // (124, 174) to (124 + 43, 174 - 25) = (167, 149). The ink begins at row 150 because the fin's
    // end is excluded.
    const Canvas c = drawKind(fkInward);
    EXPECT_TRUE(sameBytes(
        c, reference(
               {{124, 174, 273, 223}},
               {{{124, 174}, {167, 149}}, {{124, 223}, {167, 248}}, {{273, 174}, {230, 149}}, {{273, 223}, {230, 248}}},
               {{124, 174, 273, 223}})));
    EXPECT_EQ(c.pixel(125, 175), kRedRgb);
    EXPECT_EQ(c.pixel(272, 222), kRedRgb);
    EXPECT_EQ(c.pixel(167, 149), kWhiteRgb);  // excluded fin end
    EXPECT_EQ(c.pixel(230, 248), kWhiteRgb);
    EXPECT_EQ(inkBox(c), (Box{124, 150, 273, 247}));
    EXPECT_TRUE(c.is24Bit());
}

TEST(FinnedStimulus, Kind1Default)
{
    // The same offsets as for kind 0, but pointing away from the region: 124 - 43 = 81 and 273 +
    // 43 = 316. With the ends excluded the ink spans columns 82 to 315.
    const Canvas c = drawKind(fkOutward);
    EXPECT_TRUE(sameBytes(
        c, reference(
               {{124, 174, 273, 223}},
               {{{124, 174}, {81, 149}}, {{124, 223}, {81, 248}}, {{273, 174}, {316, 149}}, {{273, 223}, {316, 248}}},
               {{124, 174, 273, 223}})));
    EXPECT_EQ(c.pixel(81, 149), kWhiteRgb);
    EXPECT_EQ(inkBox(c), (Box{82, 150, 315, 247}));
}

TEST(FinnedStimulus, Kind2Default)
{
    // The upper region has outward fins and the lower one inward fins. Their tops, 99 and 249, are
    // the default gap of 150 apart.
    const Canvas c = drawKind(fkStacked);
    EXPECT_TRUE(sameBytes(c, reference({{124, 99, 273, 148}, {124, 249, 273, 298}},
                                       {{{124, 99}, {81, 74}},
                                        {{124, 148}, {81, 173}},
                                        {{273, 99}, {316, 74}},
                                        {{273, 148}, {316, 173}},
                                        {{124, 249}, {167, 224}},
                                        {{124, 298}, {167, 323}},
                                        {{273, 249}, {230, 224}},
                                        {{273, 298}, {230, 323}}},
                                       {{124, 99, 273, 148}, {124, 249, 273, 298}})));
}

TEST(FinnedStimulus, Kind3DefaultKeepsItsWideRightFrame)
{
    // Two regions of 150 columns share the pair of fins at column 223, so there are six fins and
    // not eight. The right-hand fins start at 374, on the frame's edge and not on the fill's last
    // column, 373.
    const Canvas c = drawKind(fkBrentano);
    EXPECT_TRUE(sameBytes(c, reference({{74, 174, 223, 223}, {224, 174, 373, 223}},
                                       {{{74, 174}, {31, 149}},
                                        {{74, 223}, {31, 248}},
                                        {{223, 174}, {266, 149}},
                                        {{223, 223}, {266, 248}},
                                        {{374, 174}, {331, 149}},
                                        {{374, 223}, {331, 248}}},
                                       {{74, 174, 223, 223}, {223, 174, 374, 223}})));
    // The right frame lies one column beyond the right fill.
    EXPECT_EQ(c.pixel(373, 200), kRedRgb);
    EXPECT_EQ(c.pixel(374, 200), kBlackRgb);
    EXPECT_EQ(c.pixel(375, 200), kWhiteRgb);
}

TEST(FinnedStimulus, Kind3LineModeJoinsBothHalves)
{
    Session s;
    s.parameters.setFigureKind(fkBrentano);
    s.set(IntegerField::RegionWidth, "1");
    s.set(IntegerField::RegionFrameThickness, "0");
    s.set(IntegerField::FinThickness, "0");
    s.clickDraw();
    // X3 = 25 + 200 - 151 = 74; the pixels 74 ... 374 of row 199: 2 * 150 + 1.
    EXPECT_EQ(inkBox(s.test), (Box{74, 199, 374, 199}));
    // The box alone would also accept a line with a hole where the halves meet. As it is one row
    // of 301 columns, 301 red pixels prove that each of them is painted.
    EXPECT_EQ(testing::countPixels(s.test, kRedRgb), 301);
}

TEST(FinnedStimulus, KindOutsideTheFourDrawsNothing)
{
    // The values lie just below the valid kinds, just above them and far above.
    for (int kind : {-1, 4, 100}) {
        Session s;
        s.parameters.setFigureKind(kind);
        s.clickDraw();
        EXPECT_TRUE(testing::allWhite(s.test)) << kind;
        EXPECT_TRUE(s.test.is24Bit());
        // The comparison is drawn in full even so: twice while the preset changes length and
        // height, and once at the end.
        EXPECT_EQ(s.comparisonDraws.regions, 3);
    }
}

TEST(FinnedStimulus, StackGapRoundsHalvesToEven)
{
    // The tops lie half the gap above and below row 174. 151 / 2 = 75.5 rounds to 76, giving 98
    // and 250; 149 / 2 = 74.5 rounds to 74, giving 100 and 248. Rounding halves up would turn 74.5
    // into 75 and fail the second row, and truncating would fail the first.
    struct Row {
        const char* gap;
        int upperTop, lowerTop;
    } rows[] = {{"151", 98, 250}, {"149", 100, 248}, {"150", 99, 249}};
    for (const auto& row : rows) {
        Session s;
        s.parameters.setFigureKind(fkStacked);
        s.set(IntegerField::StackGap, row.gap);
        s.set(IntegerField::FinThickness, "0");
        s.clickDraw();
        EXPECT_EQ(s.test.pixel(200, row.upperTop), kBlackRgb) << row.gap;
        EXPECT_EQ(s.test.pixel(200, row.upperTop - 1), kWhiteRgb) << row.gap;
        EXPECT_EQ(s.test.pixel(200, row.lowerTop), kBlackRgb) << row.gap;
        // Checking the white pixel above each black one pins the edge to that row, where the black
        // pixel alone could belong to a frame that starts higher.
        EXPECT_EQ(s.test.pixel(200, row.lowerTop - 1), kWhiteRgb) << row.gap;
    }
}

TEST(FinnedStimulus, FinThicknessZeroHidesTheFinsOnly)
{
    // Kinds 0 to 2 look as with fins of length 0 (kind 3 moves with the fin length).
    for (int kind = 0; kind < fkBrentano; ++kind) {
        Session hidden, noFins;
        hidden.parameters.setFigureKind(kind);
        noFins.parameters.setFigureKind(kind);
        hidden.set(IntegerField::FinThickness, "0");
        noFins.set(IntegerField::FinLength, "0");
        hidden.clickDraw();
        noFins.clickDraw();
        EXPECT_TRUE(sameBytes(hidden.test, noFins.test)) << "kind " << kind;
        // Hiding the fins makes the pen clear, so the frame has to set it solid again before it is
        // drawn.
        EXPECT_EQ(hidden.test.penStyle(), PenStyle::Solid) << "the frame pen is left";
    }
    // A second session with fins of length 0 would be shifted sideways, so this kind is compared
    // with a reference without fins.
    Session brentano;
    brentano.parameters.setFigureKind(fkBrentano);
    brentano.set(IntegerField::FinThickness, "0");
    brentano.clickDraw();
    EXPECT_TRUE(sameBytes(brentano.test, reference({{74, 174, 223, 223}, {224, 174, 373, 223}}, {},
                                                   {{74, 174, 223, 223}, {223, 174, 374, 223}})));

    Session negative;  // a negative width is ignored, the pen is clear all the same
    negative.set(IntegerField::FinThickness, "-5");
    negative.set(IntegerField::RegionFrameThickness, "0");
    negative.clickDraw();
    // The frame is off too, so nothing sets the pen solid again after the fins.
    EXPECT_EQ(negative.test.penStyle(), PenStyle::Clear);
    EXPECT_EQ(negative.test.pixel(150, 160), kWhiteRgb);
}

TEST(FinnedStimulus, FrameThicknessZeroShowsTheFillToItsEdges)
{
    Session s;
    s.set(IntegerField::RegionFrameThickness, "0");
    s.clickDraw();
    EXPECT_EQ(s.test.pixel(200, 174), kRedRgb);
    EXPECT_EQ(s.test.pixel(200, 223), kRedRgb);
    EXPECT_EQ(s.test.pixel(124, 200), kRedRgb);
    EXPECT_EQ(s.test.pixel(273, 200), kRedRgb);
    EXPECT_EQ(s.test.pixel(124, 174), kBlackRgb);  // the fin's first pixel
    // The fin pen is what the next clearing inherits.
    EXPECT_EQ(s.test.penColour(), kBlack);
    EXPECT_EQ(s.test.penWidth(), 1);
}

TEST(FinnedStimulus, FinAngleZeroRunsAlongTheEdges)
{
    // At angle 0 a fin of length 50 lies in the region's top row. Inward it runs from 124 to 174
    // with the end excluded, so 124 to 173 are black; outward it runs from 124 to 74, so 75 to 124
    // are.
    struct Row {
        int kind;
        int blackFirst, blackLast;  // row 174, left fin
    } rows[] = {{fkInward, 124, 173}, {fkOutward, 75, 124}};
    for (const auto& row : rows) {
        Session s;
        s.parameters.setFigureKind(row.kind);
        s.set(IntegerField::FinAngle, "0");
        s.set(IntegerField::RegionFrameThickness, "0");
        s.clickDraw();
        for (int x = row.blackFirst; x <= row.blackLast; ++x)
            ASSERT_EQ(s.test.pixel(x, 174), kBlackRgb) << row.kind << " x " << x;
        EXPECT_EQ(s.test.pixel(row.blackFirst - 1, 174), kWhiteRgb) << row.kind;
        // Past the inward fin the row shows the fill at 174, and beside the outward fin's start at
        // 125, because the frame that would cover it is off.
        EXPECT_EQ(s.test.pixel(row.blackLast + 1, 174), kRedRgb) << row.kind;
        EXPECT_EQ(s.test.pixel(200, 173), kWhiteRgb);
    }
}

TEST(FinnedStimulus, FinAngle90IsVertical)
{
    Session s;
    s.set(IntegerField::FinAngle, "90");
    s.set(IntegerField::RegionFrameThickness, "0");
    s.clickDraw();
    // Kind 0: (124, 174) up to (124, 124), end excluded.
    EXPECT_EQ(s.test.pixel(124, 125), kBlackRgb);
    EXPECT_EQ(s.test.pixel(124, 124), kWhiteRgb);
    EXPECT_EQ(s.test.pixel(123, 150), kWhiteRgb);
    // The cosine of the rounded angle is not exactly 0, but times 50 it rounds to 0, so the fin
    // must not lean into a neighbouring column.
    EXPECT_EQ(s.test.pixel(125, 150), kWhiteRgb);
    EXPECT_EQ(s.test.pixel(273, 272), kBlackRgb);
    EXPECT_EQ(s.test.pixel(273, 273), kWhiteRgb);
}

TEST(FinOffsets, ExtendedPrecisionDecidesTheHalves)
{
    // Inward fins use 180 minus the fin angle, hence 150 and 120 for kind 0. In exact arithmetic
    // 51 * cos 60 is 25.5, a tie, yet 60 degrees must give 25 and 120 degrees -26. The rounding
    // errors of the extended-precision angle and product decide this, so another precision may
    // shift a fin by one pixel.
    struct Row {
        const char* name;
        int theta, length;
        FinOffsets offsets;
    } rows[] = {
        {"default kind 0", 150, 50, {-43, 25}},
        {"default kind 1", 30, 50, {43, 25}},
        {"51 at 60 kind 0", 120, 51, {-26, 44}},
        {"51 at 60 kind 1", 60, 51, {25, 44}},
        {"angle 0", 0, 50, {50, 0}},
        {"angle 180", 180, 50, {-50, 0}},
        {"angle 90", 90, 50, {0, 50}},
        {"length 0", 30, 0, {0, 0}},
        {"negative length", 30, -50, {-43, -25}},
    };
    for (const auto& row : rows) {
        const FinOffsets o = finOffsets(row.theta, row.length);
        EXPECT_EQ(o.cx, row.offsets.cx) << row.name;
        EXPECT_EQ(o.sy, row.offsets.sy) << row.name;
    }
}

TEST(FinOffsets, HugeValuesWrapInsteadOfOverflowing)
{
    // cos(0) * -2147483648 rounds to -2^31 exactly; cos(180) * -2^31 is +2^31, which wraps.
    EXPECT_EQ(finOffsets(0, INT32_MIN).cx, INT32_MIN);
    // +2^31 is one more than INT32_MAX; keeping its low 32 bits gives -2^31.
    EXPECT_EQ(finOffsets(180, INT32_MIN).cx, INT32_MIN);
    // -2^31 degrees is 232 degrees modulo 360, and the extended precision keeps it so:
    // cos 232 * (2^31 - 1) = -1322122950.35, sin 232 * (2^31 - 1) = -1692240207.03.
    EXPECT_EQ(finOffsets(INT32_MIN, INT32_MAX).cx, -1322122950);
    EXPECT_EQ(finOffsets(INT32_MIN, INT32_MAX).sy, -1692240207);
}

TEST(FinnedStimulus, Length51Angle60FinEnds)
{
    // The two kinds are not mirror images: the left fins end 26 columns inward (124 + 26 = 150)
    // but only 25 outward (124 - 25 = 99). The rows are the same, 174 - 44 = 130 and 223 + 44 =
    // 267.
    struct Row {
        int kind;
        Segment fins[4];
    } rows[] = {
        {fkInward,
         {{{124, 174}, {150, 130}}, {{124, 223}, {150, 267}}, {{273, 174}, {247, 130}}, {{273, 223}, {247, 267}}}},
        {fkOutward,
         {{{124, 174}, {99, 130}}, {{124, 223}, {99, 267}}, {{273, 174}, {298, 130}}, {{273, 223}, {298, 267}}}},
    };
    for (const auto& row : rows) {
        Session s;
        s.parameters.setFigureKind(row.kind);
        s.set(IntegerField::FinLength, "51");
        s.set(IntegerField::FinAngle, "60");
        s.clickDraw();
        EXPECT_TRUE(
            sameBytes(s.test, reference({{124, 174, 273, 223}}, {row.fins[0], row.fins[1], row.fins[2], row.fins[3]},
                                        {{124, 174, 273, 223}})))
            << "kind " << row.kind;
    }
}

// --- the comparison preset ---

TEST(ComparisonPreset, StartUpDrawEndsAt120By20AfterThreeComparisonDraws)
{
    // The smaller start takes 30 off each side of the 150 by 50 region. The comparison begins at
    // 100 by 30, so both the length and the height change, and each change draws it once before
    // the final draw.
    Session s;
    s.clickDraw();
    EXPECT_EQ(s.parameters.comparisonLengthText(), "120");
    EXPECT_EQ(s.parameters.comparisonHeightText(), "20");
    EXPECT_EQ(s.comparisonDraws.regions, 3);
    EXPECT_EQ(inkBox(s.comparison), (Box{140, 190, 259, 209}));

    // A second click finds the spin editors at the preset size: only the final draw.
    s.clickDraw();
    EXPECT_EQ(s.comparisonDraws.regions, 4);
}

TEST(ComparisonPreset, LargerStartGives180By80)
{
    // The larger start adds 30 to each side: 150 + 30 = 180 and 50 + 30 = 80, centred in the image
    // as columns 110 to 289 and rows 160 to 239.
    Session s;
    s.parameters.setComparisonStart(csLarger);
    s.clickDraw();
    EXPECT_EQ(s.parameters.ComparisonLength(), 180);
    EXPECT_EQ(s.parameters.ComparisonHeight(), 80);
    EXPECT_EQ(inkBox(s.comparison), (Box{110, 160, 289, 239}));
}

TEST(ComparisonPreset, OtherStartLeavesTheSpinEditorsAlone)
{
    Session s;
    s.parameters.setComparisonStart(-1);
    s.clickDraw();
    EXPECT_EQ(s.parameters.ComparisonLength(), 100);
    EXPECT_EQ(s.parameters.ComparisonHeight(), 30);
    // No spin editor changes, so only the final draw is left.
    EXPECT_EQ(s.comparisonDraws.regions, 1);
}

TEST(ComparisonPreset, WrapsAtThirtyTwoBits)
{
    Session s;
    s.set(IntegerField::RegionLength, "-2147483648");
    s.set(IntegerField::RegionWidth, "2147483647");
    s.parameters.setComparisonStart(csSmaller);
    s.clickDraw();
    // -2^31 - 30 wraps to 2^31 - 30, which is INT32_MAX - 29.
    EXPECT_EQ(s.parameters.ComparisonLength(), 2147483647 - 29);
    s.parameters.setComparisonStart(csLarger);
    s.clickDraw();
    // INT32_MAX + 30 wraps to INT32_MIN + 29. The limit is written as -2147483647 - 1 because
    // 2147483648 does not fit an int before the minus is applied.
    EXPECT_EQ(s.parameters.ComparisonHeight(), -2147483647 - 1 + 29);
}

// --- failures ---

bool threwConversion(Session& s, const std::string& text)
{
    try {
        s.clickDraw();
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + text + "' は整数ではありません");
        return true;
    }
    return false;
}

TEST(FinnedStimulusFailure, BadColourChangesNothing)
{
    Session s;
    s.clickDraw();
    const Canvas test = s.test, comparison = s.comparison;
    s.set(IntegerField::RegionColorBlue, "b");
    s.set(IntegerField::RegionLength, "90");
    EXPECT_TRUE(threwConversion(s, "b"));
    EXPECT_TRUE(sameBytes(s.test, test));
    EXPECT_TRUE(sameBytes(s.comparison, comparison));
    // The new region length of 90 would have made this 60. It stays at 120, so the colours are
    // converted before the preset writes anything.
    EXPECT_EQ(s.parameters.ComparisonLength(), 120);
}

TEST(FinnedStimulusFailure, BadFinLengthAtPresetSizeLeavesTestWhiteAndComparisonAsItWas)
{
    Session s;
    s.clickDraw();
    const Canvas comparison = s.comparison;
    const int draws = s.comparisonDraws.regions;
    s.set(IntegerField::FinLength, "x");
    EXPECT_TRUE(threwConversion(s, "x"));
    // The test image is cleared before the fin length is read. The preset had nothing to change
    // and the final comparison draw was not reached, so the other canvas keeps its picture.
    EXPECT_TRUE(testing::allWhite(s.test));
    EXPECT_TRUE(sameBytes(s.comparison, comparison));
    EXPECT_EQ(s.comparisonDraws.regions, draws);
}

TEST(FinnedStimulusFailure, BadFinLengthWithChangedLengthFailsInThePresetsComparisonDraw)
{
    Session s;
    s.clickDraw();
    const Canvas test = s.test;
    s.set(IntegerField::FinLength, "x");
    s.set(IntegerField::RegionLength, "100");
    EXPECT_TRUE(threwConversion(s, "x"));
    // Writing the new length, 100 - 30 = 70, draws the comparison at once. That draw clears its
    // image before it reads the fin length, and its failure ends the click before the test image
    // is touched.
    EXPECT_TRUE(testing::allWhite(s.comparison));
    EXPECT_TRUE(sameBytes(s.test, test));
    EXPECT_EQ(s.parameters.ComparisonLength(), 70);  // written before its draw failed
    EXPECT_EQ(s.parameters.ComparisonHeight(), 20);  // never reached
}

TEST(FinnedStimulusFailure, BadStackGapFailsAfterClearingAndKeepsThePresetComparison)
{
    Session s;
    s.clickDraw();
    s.set(IntegerField::StackGap, "1.5");
    s.set(IntegerField::RegionWidth, "60");
    // The gap is converted even though the default kind does not stack. Comparison draws do not
    // read it, so the preset's draw at the new height, 60 - 30 = 30, succeeds and stays visible in
    // rows 184 to 213.
    EXPECT_TRUE(threwConversion(s, "1.5"));
    EXPECT_TRUE(testing::allWhite(s.test));
    EXPECT_EQ(s.parameters.ComparisonHeight(), 30);
    EXPECT_EQ(inkBox(s.comparison), (Box{140, 184, 259, 213}));
}

TEST(FinnedStimulusFailure, BadRegionLengthFailsInThePresetBeforeAnyWrite)
{
    Session s;
    s.clickDraw();
    const Canvas test = s.test;
    s.set(IntegerField::RegionLength, "");
    EXPECT_TRUE(threwConversion(s, ""));
    EXPECT_TRUE(sameBytes(s.test, test));
    // The preset still holds its earlier result and the test image is unchanged, so the region
    // length is converted before both the first spin editor write and the clearing.
    EXPECT_EQ(s.parameters.ComparisonLength(), 120);
}

}  // namespace
}  // namespace yabane
