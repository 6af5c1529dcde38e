#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "stimulus/canvas.h"
#include "support/pixels.h"

namespace yabane {
namespace {

using testing::allWhite;
using testing::Box;
using testing::inkBox;
using testing::picture;
using Picture = std::vector<std::string>;

constexpr std::int32_t kMin = INT32_MIN;
constexpr std::int32_t kMax = INT32_MAX;

TEST(Canvas, FreshStateIsASolidBlackOnePixelPenAndWhiteBrush)
{
    Canvas c;
    EXPECT_EQ(c.penStyle(), PenStyle::Solid);
    EXPECT_EQ(c.penWidth(), 1);
    EXPECT_EQ(c.penColour(), kBlack);
    EXPECT_EQ(c.brushColour(), kWhite);
    EXPECT_EQ(c.position(), (Point{0, 0}));
    EXPECT_TRUE(allWhite(c));
    EXPECT_FALSE(c.is24Bit());
    c.setPixelFormat24();
    EXPECT_TRUE(c.is24Bit());
}

TEST(Canvas, NegativePenWidthIsIgnored)
{
    Canvas c;
    c.setPenWidth(5);
    c.setPenWidth(-1);
    EXPECT_EQ(c.penWidth(), 5);
    c.setPenWidth(0);
    EXPECT_EQ(c.penWidth(), 0);
    c.setPenWidth(kMin);
    EXPECT_EQ(c.penWidth(), 0);
}

// --- rectangles ---

TEST(Rectangle, ClearPenFillsOnePixelLessEachWay)
{
    Canvas c;
    c.setPenStyle(PenStyle::Clear);
    c.setBrushColour(0);
    c.rectangle(1, 1, 5, 4);
    EXPECT_EQ(picture(c, 0, 0, 5, 4), (Picture{"......", ".###..", ".###..", "......", "......"}));
}

TEST(Rectangle, SolidPenOutlinesTheSpanAndFillsInside)
{
    Canvas c;
    c.setPenColour(0);
    c.setBrushColour(0x0000FF);
    c.rectangle(1, 1, 6, 5);
    EXPECT_EQ(picture(c, 0, 0, 6, 5), (Picture{".......", ".#####.", ".#rrr#.", ".#rrr#.", ".#####.", "......."}));
}

TEST(Rectangle, CornersInEitherOrderAreNormalised)
{
    Canvas a, b;
    a.setPenStyle(PenStyle::Clear);
    b.setPenStyle(PenStyle::Clear);
    a.setBrushColour(0);
    b.setBrushColour(0);
    a.rectangle(10, 20, 30, 25);
    b.rectangle(30, 25, 10, 20);
    EXPECT_TRUE(std::equal(a.bytes().begin(), a.bytes().end(), b.bytes().begin()));
    EXPECT_EQ(inkBox(a), (Box{10, 20, 28, 23}));
}

TEST(Rectangle, DegenerateSpans)
{
    struct Row {
        const char* name;
        PenStyle style;
        int x1, y1, x2, y2;
        Box ink;
    } rows[] = {
        {"clear width 1 is empty", PenStyle::Clear, 5, 5, 6, 9, {}},
        {"clear width 2 is one column", PenStyle::Clear, 5, 5, 7, 9, {5, 5, 5, 7}},
        {"solid width 0 is empty", PenStyle::Solid, 5, 5, 5, 9, {}},
        {"solid width 1 is one column", PenStyle::Solid, 5, 5, 6, 9, {5, 5, 5, 8}},
    };
    for (const auto& row : rows) {
        Canvas c;
        c.setPenStyle(row.style);
        c.setBrushColour(0);
        c.rectangle(row.x1, row.y1, row.x2, row.y2);
        EXPECT_EQ(inkBox(c), row.ink) << row.name;
    }
}

TEST(Rectangle, FarOutsideCoordinatesClip)
{
    Canvas c;
    c.setPenStyle(PenStyle::Clear);
    c.setBrushColour(0);
    c.rectangle(kMin, kMin, kMax, kMax);
    EXPECT_EQ(testing::countPixels(c, testing::kBlackRgb), 400 * 400);

    Canvas d;
    d.setBrushColour(0x0000FF);
    d.rectangle(kMin, 10, kMax, 20);  // outline columns far away; rows 10 and 19 in the pen
    EXPECT_EQ(picture(d, 0, 9, 0, 20), (Picture{".", "#", "r", "r", "r", "r", "r", "r", "r", "r", "#", "."}));
}

TEST(Rectangle, WidePenDrawsABandAlongTheBorder)
{
    Canvas c;
    c.setPenWidth(3);
    c.setBrushColour(0x0000FF);
    c.rectangle(10, 10, 21, 21);  // corners (10, 10) ... (20, 20)
    EXPECT_EQ(inkBox(c), (Box{9, 9, 21, 21}));
    EXPECT_EQ(picture(c, 8, 15, 22, 15), (Picture{".###rrrrrrr###."}));
}

// --- one-pixel lines ---

TEST(LineTo, HorizontalAndVerticalCoverStartToBeforeEnd)
{
    struct Row {
        const char* name;
        int x0, y0, x1, y1;
        Box ink;
    } rows[] = {
        {"right", 2, 3, 7, 3, {2, 3, 6, 3}}, {"left", 7, 3, 2, 3, {3, 3, 7, 3}},     {"down", 4, 1, 4, 6, {4, 1, 4, 5}},
        {"up", 4, 6, 4, 1, {4, 2, 4, 6}},    {"length 1", 4, 4, 5, 4, {4, 4, 4, 4}}, {"length 0", 4, 4, 4, 4, {}},
    };
    for (const auto& row : rows) {
        Canvas c;
        c.moveTo(row.x0, row.y0);
        c.lineTo(row.x1, row.y1);
        EXPECT_EQ(inkBox(c), row.ink) << row.name;
        EXPECT_EQ(c.position(), (Point{row.x1, row.y1})) << row.name;
    }
}

TEST(LineTo, SlantedLineStartsAtItsFirstPixelAndExcludesItsEnd)
{
    struct Row {
        int x0, y0, x1, y1;
    } rows[] = {{124, 174, 167, 149}, {124, 223, 81, 248}, {10, 10, 13, 40}, {50, 50, 20, 21}, {0, 0, 7, 7}};
    for (const auto& row : rows) {
        Canvas c;
        c.moveTo(row.x0, row.y0);
        c.lineTo(row.x1, row.y1);
        EXPECT_EQ(c.pixel(row.x0, row.y0), testing::kBlackRgb);
        EXPECT_EQ(c.pixel(row.x1, row.y1), testing::kWhiteRgb);
        const int steps = std::max(std::abs(row.x1 - row.x0), std::abs(row.y1 - row.y0));
        EXPECT_EQ(testing::countPixels(c, testing::kBlackRgb), steps);
        const Box box = inkBox(c);
        EXPECT_GE(box.left, std::min(row.x0, row.x1));
        EXPECT_LE(box.right, std::max(row.x0, row.x1));
        EXPECT_GE(box.top, std::min(row.y0, row.y1));
        EXPECT_LE(box.bottom, std::max(row.y0, row.y1));
    }
}

TEST(LineTo, DiagonalSmallCase)
{
    Canvas c;
    c.moveTo(0, 0);
    c.lineTo(4, 2);
    EXPECT_EQ(picture(c, 0, 0, 4, 2), (Picture{"#....", ".##..", "...#."}));
}

// The thin line's rule stated as pictures worked out by hand, one per direction: the start pixel
// and one pixel per column (row) of the major axis before the end; across it the pixel nearest
// the ideal line, a tie (the ideal line halfway between two pixels) going to the larger coordinate.
// Each line starts at (5, 5) or ends there; the pictures show columns and rows 4 ... 10.
TEST(LineTo, TiesGoToTheLargerCoordinateInEveryDirection)
{
    const struct {
        const char* name;
        int x0, y0, x1, y1;
        Picture expected;
    } rows[] = {
        {"right, down: ties at x 6 and 8 go down",
         5,
         5,
         9,
         7,
         {".......", ".#.....", "..##...", "....#..", ".......", ".......", "......."}},
        {"left, up: ties go down, the end (5, 5) excluded",
         9,
         7,
         5,
         5,
         {".......", ".......", "..##...", "....##.", ".......", ".......", "......."}},
        {"right, up: ties go down",
         5,
         7,
         9,
         5,
         {".......", ".......", "...##..", ".##....", ".......", ".......", "......."}},
        {"down, right: ties at y 6 and 8 go right",
         5,
         5,
         7,
         9,
         {".......", ".#.....", "..#....", "..#....", "...#...", ".......", "......."}},
        {"up, left: ties go right",
         7,
         9,
         5,
         5,
         {".......", ".......", "..#....", "..#....", "...#...", "...#...", "......."}},
        {"a diagonal has no ties",
         5,
         5,
         8,
         8,
         {".......", ".#.....", "..#....", "...#...", ".......", ".......", "......."}},
        {"a third of a pixel rounds to the nearest",
         5,
         5,
         8,
         6,
         {".......", ".##....", "...#...", ".......", ".......", ".......", "......."}},
    };
    for (const auto& row : rows) {
        Canvas c;
        c.moveTo(row.x0, row.y0);
        c.lineTo(row.x1, row.y1);
        EXPECT_EQ(picture(c, 4, 4, 10, 10), row.expected) << row.name;
    }
}

TEST(LineTo, ClearPenMovesOnly)
{
    Canvas c;
    c.setPenStyle(PenStyle::Clear);
    c.moveTo(1, 1);
    c.lineTo(50, 50);
    EXPECT_TRUE(allWhite(c));
    EXPECT_EQ(c.position(), (Point{50, 50}));
}

// A line moved by (dx, dy) paints the moved pixels: so clipping cuts off, never reshapes.
void expectTranslationInvariant(Point a, Point b, Point shift, std::int32_t width)
{
    Canvas plain, moved;
    plain.setPenWidth(width);
    moved.setPenWidth(width);
    plain.moveTo(a.x, a.y);
    plain.lineTo(b.x, b.y);
    moved.moveTo(a.x + shift.x, a.y + shift.y);
    moved.lineTo(b.x + shift.x, b.y + shift.y);
    for (int y = 0; y < Canvas::kHeight; ++y)
        for (int x = 0; x < Canvas::kWidth; ++x) {
            const int mx = x + shift.x, my = y + shift.y;
            if (mx < 0 || my < 0 || mx >= Canvas::kWidth || my >= Canvas::kHeight)
                continue;
            ASSERT_EQ(plain.pixel(x, y), moved.pixel(mx, my)) << "width " << width << " pixel " << x << "," << y;
        }
}

TEST(LineTo, ClippedEqualsUnclipped)
{
    for (std::int32_t width : {1, 2, 3, 8}) {
        expectTranslationInvariant({20, 30}, {380, 170}, {-300, 0}, width);
        expectTranslationInvariant({20, 30}, {170, 380}, {0, -250}, width);
        expectTranslationInvariant({390, 10}, {10, 300}, {150, 120}, width);
        expectTranslationInvariant({200, 10}, {200, 390}, {-200, 5}, width);
    }
}

TEST(LineTo, FarAwayEndsStillDrawTheVisiblePart)
{
    Canvas c;
    c.moveTo(kMin, 100);
    c.lineTo(kMax, 100);
    EXPECT_EQ(inkBox(c), (Box{0, 100, 399, 100}));

    Canvas d;  // a steep line crossing the image from far above to far below
    d.moveTo(200, kMin);
    d.lineTo(201, kMax);
    // Past its middle (y = -0.5) the ideal line lies right of x = 200.5, so every visible pixel is
    // in column 201.
    EXPECT_EQ(testing::countPixels(d, testing::kBlackRgb), 400);
    EXPECT_EQ(inkBox(d), (Box{201, 0, 201, 399}));

    Canvas e;  // entirely outside
    e.moveTo(kMin, kMin);
    e.lineTo(kMax, kMin);
    e.lineTo(kMax, -1);
    e.lineTo(-1, -1);
    e.lineTo(-1, kMax);
    EXPECT_TRUE(allWhite(e));
}

// --- wide pens ---

TEST(WideLine, HorizontalBandIsCentredWithRoundEnds)
{
    struct Row {
        const char* name;
        std::int32_t width;
        Box ink;
    } rows[] = {
        {"wid 2", 2, {9, 19, 30, 20}},
        {"wid 3", 3, {9, 19, 31, 21}},
        {"wid 4", 4, {8, 18, 31, 21}},
        {"wid 5", 5, {8, 18, 32, 22}},
    };
    for (const auto& row : rows) {
        Canvas c;
        c.setPenWidth(row.width);
        c.moveTo(10, 20);
        c.lineTo(30, 20);
        EXPECT_EQ(inkBox(c), row.ink) << row.name;
        // Along the middle of the band: from the start cap to the end cap, no gaps.
        for (int x = row.ink.left; x <= row.ink.right; ++x)
            EXPECT_EQ(c.pixel(x, 20), testing::kBlackRgb) << row.name << " x " << x;
    }
}

TEST(WideLine, BandSmallPicture)
{
    Canvas c;
    c.setPenWidth(3);
    c.moveTo(2, 2);
    c.lineTo(6, 2);
    EXPECT_EQ(picture(c, 0, 0, 8, 4), (Picture{".........", ".#######.", ".#######.", ".#######.", "........."}));
}

TEST(WideLine, SlantedBandHasTheRequestedWidthAcross)
{
    Canvas c;
    c.setPenWidth(9);
    c.moveTo(100, 100);
    c.lineTo(300, 300);
    // Across a 45-degree band of width 9 the horizontal run is about 9 * sqrt 2.
    int run = 0;
    for (int x = 0; x < Canvas::kWidth; ++x)
        run += c.pixel(x, 200) == testing::kBlackRgb;
    EXPECT_NEAR(run, 12.7, 1.0);
    EXPECT_EQ(c.pixel(200, 200), testing::kBlackRgb);
}

TEST(WideLine, ZeroLengthDrawsNothing)
{
    Canvas c;
    c.setPenWidth(20);
    c.moveTo(200, 200);
    c.lineTo(200, 200);
    EXPECT_TRUE(allWhite(c));
}

TEST(WideLine, HugeWidthsAndCoordinatesFinish)
{
    struct Row {
        const char* name;
        Point a, b;
        std::int32_t width;
        bool coversImage;
    } rows[] = {
        {"huge width through centre", {0, 0}, {1, 1}, kMax, true},
        {"million width far away", {kMin, kMin}, {kMin + 5, kMin}, 1000000, false},
        {"huge width from far away", {kMin, kMin}, {kMax, kMax}, kMax, true},
        {"long line huge width", {kMin, 200}, {kMax, 200}, kMax - 1, true},
        {"band edge just reaching", {-1000, 200}, {-1000, 300}, 2000, false},
    };
    for (const auto& row : rows) {
        Canvas c;
        c.setPenWidth(row.width);
        c.moveTo(row.a.x, row.a.y);
        c.lineTo(row.b.x, row.b.y);
        if (row.coversImage)
            EXPECT_EQ(testing::countPixels(c, testing::kBlackRgb), 400 * 400) << row.name;
        else
            EXPECT_TRUE(allWhite(c)) << row.name;
    }
}

// Below a slanted band's end at the far left, the body's rows lie beyond the 32-bit range, wholly
// outside the image: they paint nothing (a span once narrowed to int before clipping wrapped round
// and painted whole rows).
TEST(WideLine, RowsBeyondTheIntegerRangeLeftOfTheImagePaintNothing)
{
    for (const int width : {70, 200, 2000}) {
        Canvas c;
        c.setPenWidth(width);
        c.moveTo(kMin, 300);
        c.lineTo(kMin + 100, 100);
        c.lineTo(kMin + 5000, -5000);
        EXPECT_TRUE(allWhite(c)) << "width " << width;
    }
}

TEST(WideLine, EvenBandJustReachingTheImage)
{
    // A vertical band of width 2002 along the corner line x = -1000 reaches 1001 pixels to each
    // side: its body ends with column 0; its round caps reach column 0 only near their middle.
    Canvas c;
    c.setPenWidth(2002);
    c.moveTo(-1000, 100);
    c.lineTo(-1000, 300);
    EXPECT_EQ(inkBox(c), (Box{0, 68, 0, 331}));
}

}  // namespace
}  // namespace yabane

namespace yabane {
namespace {

// Rows that only the same blocks reach are painted once and copied; what lies between the blocks
// is earlier drawing and must stay as it was on every row.
TEST(Canvas, RowsOfTheSameBlocksKeepWhatLiesBetweenThem)
{
    const Picture expected = {
        "#.........",  //
        ".#........",  //
        "r.#..r....",  //
        "r..#.r....",  //
        "r...#r....",  //
        "r....r....",  //
        "r....r#...",  //
        ".......#..",
    };
    for (std::size_t limit : {PendingShapes::kLimit, std::size_t{1}}) {
        Canvas canvas(limit);
        canvas.moveTo(0, 0);
        canvas.lineTo(9, 9);
        canvas.pixel(0, 0);  // the diagonal is painted before the sides are drawn
        canvas.setPenColour(0x0000FF);
        canvas.moveTo(0, 2);
        canvas.lineTo(0, 7);
        canvas.moveTo(5, 2);
        canvas.lineTo(5, 7);
        EXPECT_EQ(picture(canvas, 0, 0, 9, 7), expected) << "pending limit " << limit;
    }
}

// Painting waits until the pixels are read, and then paints each pixel once, latest on top. The
// pictures must be those of painting every operation at once, in order: reading after each
// operation forces exactly that.
TEST(Canvas, PaintingLaterEqualsPaintingAtOnce)
{
    std::mt19937 random(77);
    std::uniform_int_distribution<int> coordinate(-150, 550);
    std::uniform_int_distribution<int> width(0, 60);
    std::uniform_int_distribution<int> colour(0, 0xFFFFFF);
    std::uniform_int_distribution<int> action(0, 9);
    for (int trial = 0; trial < 40; ++trial) {
        Canvas deferred, immediate(1);                 // every shape painted as it is made
        const int operations = trial < 30 ? 30 : 300;  // the long ones pass the pending limit
        for (int i = 0; i < operations; ++i) {
            const int a = action(random);
            const int x1 = coordinate(random), y1 = coordinate(random), x2 = coordinate(random),
                      y2 = coordinate(random), w = width(random), c = colour(random);
            for (Canvas* canvas : {&deferred, &immediate}) {
                canvas->setPenColour(a % 2 ? c : c & 0x0000FF);
                canvas->setBrushColour(c ^ 0x00FF00);
                canvas->setPenWidth(w);
                canvas->setPenStyle(a == 9 ? PenStyle::Clear : PenStyle::Solid);
                if (a < 6) {
                    canvas->moveTo(x1, y1);
                    canvas->lineTo(x2, y2);
                } else if (a < 8) {
                    canvas->rectangle(x1, y1, x2, y2);
                } else if (i % 17 == 0) {
                    canvas->fill(c);
                } else {
                    canvas->rectangle(x1, y1, x2, y2);
                }
            }
        }
        ASSERT_TRUE(testing::sameBytes(deferred, immediate)) << "trial " << trial;
    }
}

// Rows no drawing since the last fill has reached are not written: read row by row (as a BMP is
// written), they are one shared row of the fill's colour, and the image's own rows stay untouched.
TEST(Canvas, RowsNoDrawingReachedAreOneRowOfTheFillColour)
{
    Canvas c;
    c.fill(0x0000FF);  // red
    c.setBrushColour(0x00FF00);
    c.rectangle(100, 190, 300, 210);
    EXPECT_EQ(c.row(0).data(), c.row(399).data());
    EXPECT_EQ(c.row(0).data(), c.row(189).data());
    EXPECT_NE(c.row(0).data(), c.row(190).data());
    EXPECT_EQ(c.row(0)[2], 255);  // blue-green-red
    EXPECT_EQ(c.row(0)[1197], 0);
    EXPECT_EQ(c.pixel(5, 5), (Rgb{255, 0, 0}));
    EXPECT_EQ(c.pixel(150, 200), (Rgb{0, 255, 0}));
    // Read whole, every row is in the image.
    const auto bytes = c.bytes();
    EXPECT_EQ(c.row(0).data(), bytes.data());
    EXPECT_EQ(bytes[399 * 1200 + 2], 255);
}

// Drawing, filling and reading in any order: whatever is read, by row, by pixel or whole, is what a
// canvas read whole after every operation holds, deferred or painting each shape at once.
TEST(Canvas, ReadsBetweenDrawingsSeeWhatReadingWholeSees)
{
    std::mt19937 random(20261218);
    const auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (const std::size_t limit : {std::size_t{1}, std::size_t{3}, PendingShapes::kLimit}) {
        for (int run = 0; run < 40; ++run) {
            Canvas read(limit), whole;
            for (int step = 0; step < 60; ++step) {
                const int op = any(0, 9);
                const ColourValue colour = ColourValue(random() & 0xFFFFFF);
                for (Canvas* c : {&read, &whole}) {
                    if (op == 0) {
                        c->fill(colour);
                    } else if (op <= 4) {
                        c->setBrushColour(colour);
                        c->setPenColour(colour ^ 0x808080);
                        c->setPenWidth(op - 1);
                    }
                }
                const int x1 = any(-50, 450), y1 = any(-50, 450), x2 = any(-50, 450), y2 = any(-50, 450);
                for (Canvas* c : {&read, &whole}) {
                    if (op >= 1 && op <= 4) {
                        c->rectangle(x1, y1, x2, y2);
                    } else if (op >= 5 && op <= 7) {
                        c->setPenWidth(op - 5);
                        c->moveTo(x1, y1);
                        c->lineTo(x2, y2);
                    }
                }
                (void)whole.bytes();
                // Now and then a read of the other canvas: a row, a pixel, or none.
                const int y = any(0, 399);
                if (op == 8) {
                    ASSERT_TRUE(std::equal(read.row(y).begin(), read.row(y).end(), whole.row(y).begin()))
                        << "row " << y << ", run " << run << ", step " << step << ", limit " << limit;
                }
                if (op == 9) {
                    const int x = any(0, 399);
                    ASSERT_EQ(read.pixel(x, y), whole.pixel(x, y)) << x << ", " << y << ", step " << step;
                }
            }
            for (int y = 0; y < Canvas::kHeight; ++y)
                ASSERT_TRUE(std::equal(read.row(y).begin(), read.row(y).end(), whole.row(y).begin()))
                    << "row " << y << ", run " << run << ", limit " << limit;
            ASSERT_TRUE(testing::sameBytes(read, whole));
        }
    }
}

}  // namespace
}  // namespace yabane
