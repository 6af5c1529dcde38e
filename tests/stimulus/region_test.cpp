/*
 * Checks where a region lies on the canvas and which pixels its fill and frame colour.
 * regionGeometry turns a length and width into coordinates, which DrawRegionFill and
 * DrawRegionFrame then use, with the fill state or frame pen set just before each. The edge cases
 * are widths of 1 and 0, a length of 0 and a length that overflows. The last test checks that
 * ClearImage whitens the image under different leftover pens.
 */
#include <gtest/gtest.h>

#include <climits>

#include "stimulus/region.h"
#include "support/pixels.h"

namespace yabane {
namespace {

using testing::allWhite;
using testing::Box;
using testing::inkBox;

TEST(RegionGeometry, HalvesRoundToEven)
{
    // The left edge is 200 less half of length + 1, with ties going to the even number. For 150
    // that is 75.5, rounded to 76, giving 124; for 152 it is 76.5, also rounded to 76, so 150, 151
    // and 152 share one edge.
    const std::pair<int, int> rows[] = {{148, 126}, {149, 125}, {150, 124}, {151, 124}, {152, 124}, {153, 123}};
    for (auto [length, x0] : rows)
        EXPECT_EQ(regionGeometry(length, 50).X0, x0) << "len " << length;
}

TEST(RegionGeometry, Table)
{
    // For length 150 the last column is 124 + 150 - 1 = 273. With INT_MAX, length + 1 wraps to
    // INT_MIN, whose half is -(1 << 30), so the left edge moves to 200 + (1 << 30). The expected
    // values are written so that no step overflows here.
    struct Row {
        const char* name;
        int len, wid;
        RegionGeometry g;
    } rows[] = {
        {"len 150 wid 50", 150, 50, {151, 51, 124, 174, 273, 223}},
        {"len 120 wid 20", 120, 20, {121, 21, 140, 190, 259, 209}},
        {"len 100 wid 30", 100, 30, {101, 31, 150, 184, 249, 213}},
        {"wid 1", 150, 1, {151, 2, 124, 199, 273, 199}},
        {"wid 0", 150, 0, {151, 1, 124, 200, 273, 199}},
        {"len 0", 0, 50, {1, 51, 200, 174, 199, 223}},
        {"len max wraps", INT_MAX, 50, {INT_MIN, 51, 200 + (1 << 30), 174, 200 + (1 << 30) + INT_MIN - 2, 223}},
    };
    for (const auto& row : rows) {
        const RegionGeometry g = regionGeometry(row.len, row.wid);
        EXPECT_EQ(g.F, row.g.F) << row.name;
        EXPECT_EQ(g.H, row.g.H) << row.name;
        EXPECT_EQ(g.X0, row.g.X0) << row.name;
        EXPECT_EQ(g.Y0, row.g.Y0) << row.name;
        EXPECT_EQ(g.XR, row.g.XR) << row.name;
        EXPECT_EQ(g.YB, row.g.YB) << row.name;
    }
}

// Fill and one-pixel black frame of a region, as both stimuli draw it.
Canvas drawRegion(int len, int wid, ColourValue fill)
{
    Canvas c;
    const RegionGeometry g = regionGeometry(len, wid);
    setFillState(c, fill);
    DrawRegionFill(c, g.X0, g.Y0, g.F, g.H, fill);
    // The frame comes second because it shares the fill's border pixels and must end up on top.
    setFramePen(c, 0, 1);
    DrawRegionFrame(c, g.X0, g.Y0, g.XR, g.YB);
    return c;
}

TEST(Region, Len150Wid50FillsAndFramesItsOwnPixels)
{
    Canvas c;
    const RegionGeometry g = regionGeometry(150, 50);
    setFillState(c, 0x0000FF);
    DrawRegionFill(c, g.X0, g.Y0, g.F, g.H, 0x0000FF);
    EXPECT_EQ(inkBox(c), (Box{124, 174, 273, 223}));
    // The fill covers exactly 150 by 50 pixels, although the sizes handed to it are 151 and 51.
    EXPECT_EQ(testing::countPixels(c, testing::kRedRgb), 150 * 50);

    setFramePen(c, 0, 1);
    DrawRegionFrame(c, g.X0, g.Y0, g.XR, g.YB);
    EXPECT_EQ(inkBox(c), (Box{124, 174, 273, 223}));
    // Two full rows of 150 and two columns of 48, since the corners already count in the rows: 396
    // in all.
    EXPECT_EQ(testing::countPixels(c, testing::kBlackRgb), 2 * 150 + 2 * 48);
    // A line that stopped one pixel short would leave a corner red.
    for (Point corner : {Point{124, 174}, Point{273, 174}, Point{273, 223}, Point{124, 223}})
        EXPECT_EQ(c.pixel(corner.x, corner.y), testing::kBlackRgb);
    EXPECT_EQ(c.pixel(125, 175), testing::kRedRgb);
    EXPECT_EQ(c.pixel(272, 222), testing::kRedRgb);
}

TEST(Region, Wid1IsOneLineOverdrawnByTheFrame)
{
    Canvas fillOnly;
    const RegionGeometry g = regionGeometry(150, 1);
    setFillState(fillOnly, 0x0000FF);
    DrawRegionFill(fillOnly, g.X0, g.Y0, g.F, g.H, 0x0000FF);
    EXPECT_EQ(inkBox(fillOnly), (Box{124, 199, 273, 199}));
    EXPECT_EQ(testing::countPixels(fillOnly, testing::kRedRgb), 150);
    // Line mode leaves a solid one-pixel pen in the fill colour.
    EXPECT_EQ(fillOnly.penStyle(), PenStyle::Solid);
    EXPECT_EQ(fillOnly.penWidth(), 1);
    EXPECT_EQ(fillOnly.penColour(), 0x0000FF);

    // Top and bottom of the frame are both row 199, so its 150 black pixels replace the whole
    // fill.
    const Canvas c = drawRegion(150, 1, 0x0000FF);
    EXPECT_EQ(inkBox(c), (Box{124, 199, 273, 199}));
    EXPECT_EQ(testing::countPixels(c, testing::kBlackRgb), 150);
}

TEST(Region, Wid0SpansTwoFrameRows)
{
    // With width 0 the top is row 200 and the bottom row 199, so the frame still draws two rows of
    // 150 pixels.
    const Canvas c = drawRegion(150, 0, 0x0000FF);
    EXPECT_EQ(inkBox(c), (Box{124, 199, 273, 200}));
    EXPECT_EQ(testing::countPixels(c, testing::kBlackRgb), 300);
}

TEST(Region, Len0HasAnEmptyFill)
{
    // Width 1 is drawn as a line, not a rectangle, so the empty fill is checked on both paths.
    for (int wid : {50, 1}) {
        Canvas c;
        const RegionGeometry g = regionGeometry(0, wid);
        setFillState(c, 0x0000FF);
        DrawRegionFill(c, g.X0, g.Y0, g.F, g.H, 0x0000FF);
        EXPECT_TRUE(allWhite(c)) << "wid " << wid;
    }
    const Canvas framed = drawRegion(0, 50, 0x0000FF);  // frame over the columns 199 and 200
    EXPECT_EQ(inkBox(framed), (Box{199, 174, 200, 223}));
}

TEST(ClearImage, LeavesTheWholeImageWhiteWhateverPenIsLeftOver)
{
    struct Row {
        const char* name;
        PenStyle style;
        std::int32_t width;
    } rows[] = {{"clear pen", PenStyle::Clear, 1},
                {"solid one-pixel pen", PenStyle::Solid, 1},
                {"wide pen", PenStyle::Solid, 7},
                {"huge pen", PenStyle::Solid, INT_MAX}};
    for (const auto& row : rows) {
        Canvas c;
        c.setBrushColour(0);
        c.setPenStyle(PenStyle::Clear);
        c.rectangle(-10, -10, 500, 500);  // everything black, the last column and row included
        // Without this, a corner that was never blackened would pass as cleared.
        ASSERT_EQ(c.pixel(399, 399), testing::kBlackRgb);
        c.setPenStyle(row.style);
        c.setPenWidth(row.width);
        // Green differs from both black and white, so a trace of the old pen, or a pen colour left
        // unchanged, would show.
        c.setPenColour(0x00FF00);
        c.moveTo(5, 6);
        ClearImage(c);
        EXPECT_TRUE(allWhite(c)) << row.name;
        // ClearImage leaves the pen black and the brush white but keeps the pen's style, width and
        // position, so later drawing must set its own colours.
        EXPECT_EQ(c.penColour(), kBlack) << row.name;
        EXPECT_EQ(c.brushColour(), kWhite) << row.name;
        EXPECT_EQ(c.penStyle(), row.style) << row.name;
        EXPECT_EQ(c.penWidth(), row.width) << row.name;
        EXPECT_EQ(c.position(), (Point{5, 6})) << row.name;
    }
}

}  // namespace
}  // namespace yabane
