#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "stimulus/band.h"
#include "support/band_reference.h"

namespace yabane {
namespace {

// Calls visit(row, span) for the rows first ... last, walked as the canvas walks them; an empty
// span as nothing, as the reference gives it.
template <class Walker = Band::RowWalker, class Visit>
void walkRows(const Band& band, std::int64_t first, std::int64_t last, Visit visit, std::int64_t clipLeft = INT64_MIN,
              std::int64_t clipRight = INT64_MAX)
{
    for (Walker walker(band, first, clipLeft, clipRight); walker.row() <= last; walker.next()) {
        const Span span = walker.span();
        visit(walker.row(), span.empty() ? std::nullopt : std::optional<Span>(span));
    }
}

// A span's pixels within the columns left ... right, or nothing.
std::optional<Span> within(const std::optional<Span>& s, std::int64_t left, std::int64_t right)
{
    if (!s || s->right < left || s->left > right)
        return std::nullopt;
    return Span{std::max(s->left, left), std::min(s->right, right)};
}

template <class Walker = Band::RowWalker>
void expectSameInside(const Band& band, std::int64_t first, std::int64_t last, std::int64_t left, std::int64_t right)
{
    walkRows<Walker>(
        band, first, last,
        [&](std::int64_t y, const std::optional<Span>& walked) {
            const auto a = within(walked, left, right), b = within(testing::directSpan(band, y), left, right);
            ASSERT_EQ(a.has_value(), b.has_value()) << "row " << y;
            if (a) {
                ASSERT_EQ(a->left, b->left) << "row " << y;
                ASSERT_EQ(a->right, b->right) << "row " << y;
            }
        },
        left, right);
}

// Exact membership by brute force in doubled coordinates, small numbers only.
bool inBand(std::int64_t px, std::int64_t py, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1,
            std::int64_t w)
{
    const std::int64_t o = w % 2;
    const std::int64_t ax = 2 * x0 + o, ay = 2 * y0 + o, bx = 2 * x1 + o, by = 2 * y1 + o;
    const std::int64_t X = 2 * px + 1, Y = 2 * py + 1;
    const std::int64_t dx = bx - ax, dy = by - ay;
    const std::int64_t dot = (X - ax) * dx + (Y - ay) * dy;
    const std::int64_t l2 = dx * dx + dy * dy;
    if (dot <= 0)
        return (X - ax) * (X - ax) + (Y - ay) * (Y - ay) <= w * w;
    if (dot >= l2)
        return (X - bx) * (X - bx) + (Y - by) * (Y - by) <= w * w;
    const std::int64_t cross = dx * (Y - ay) - dy * (X - ax);
    return cross * cross <= w * w * l2;
}

TEST(Band, RowSpansMatchExactDistanceEverywhere)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> coordinate(-12, 12);
    std::uniform_int_distribution<int> width(2, 13);
    for (int trial = 0; trial < 2000; ++trial) {
        const int x0 = coordinate(random), y0 = coordinate(random);
        const int x1 = coordinate(random), y1 = coordinate(random);
        const int w = width(random);
        if (x0 == x1 && y0 == y1)
            continue;
        const Band band(x0, y0, x1, y1, w);
        walkRows(band, -25, 25, [&](std::int64_t py, const std::optional<Span>& walked) {
            const auto direct = testing::directSpan(band, py);
            ASSERT_EQ(walked.has_value(), direct.has_value()) << "row " << py << " width " << w;
            if (direct) {
                ASSERT_EQ(walked->left, direct->left) << "row " << py;
                ASSERT_EQ(walked->right, direct->right) << "row " << py;
            }
        });
        // Clipped, as the canvas walks them: the same pixels inside the clip, in 64 bits too.
        expectSameInside(band, -25, 25, -4, 5);
        ASSERT_TRUE(band.walksNarrow(-25, 25));
        expectSameInside<Band::NarrowRowWalker>(band, -25, 25, -4, 5);
        expectSameInside<Band::NarrowRowWalker>(band, -25, 25, INT64_MIN, INT64_MAX);
        for (int py = -25; py <= 25; ++py) {
            const auto span = testing::directSpan(band, py);
            for (int px = -25; px <= 25; ++px) {
                const bool expected = inBand(px, py, x0, y0, x1, y1, w);
                const bool actual = span && span->left <= px && px <= span->right;
                ASSERT_EQ(actual, expected) << "segment " << x0 << "," << y0 << " - " << x1 << "," << y1 << " width "
                                            << w << " pixel " << px << "," << py;
            }
            if (span) {
                ASSERT_GE(py, band.firstRow());
                ASSERT_LE(py, band.lastRow());
            }
        }
    }
}

TEST(Band, WalkingRowsOfHugeBandsMatchesDirectSpans)
{
    struct Row {
        std::int32_t x0, y0, x1, y1, w;
    } rows[] = {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX},
                {INT32_MIN, 200, INT32_MAX, 201, 1000000},
                {-5000, INT32_MAX, 7, INT32_MIN, 999},
                {100, 100, 101, INT32_MAX, 600},
                {INT32_MAX, 0, INT32_MIN, 399, 2}};
    for (const auto& row : rows) {
        const Band band(row.x0, row.y0, row.x1, row.y1, row.w);
        walkRows(band, 0, 399, [&](std::int64_t y, const std::optional<Span>& walked) {
            const auto direct = testing::directSpan(band, y);
            ASSERT_EQ(walked.has_value(), direct.has_value()) << "row " << y;
            if (direct) {
                ASSERT_EQ(walked->left, direct->left) << "row " << y;
                ASSERT_EQ(walked->right, direct->right) << "row " << y;
            }
        });
        // Clipped to the image, the walk gives the same pixels inside it.
        expectSameInside(band, 0, 399, 0, 399);
    }
}

// At the edge of what walks in 64 bits, the narrow walk gives the pixels of the 128-bit one; one
// step beyond, the band is walked in 128 bits.
TEST(Band, NarrowWalksMatchWideOnesUpToTheirLimit)
{
    constexpr std::int32_t edge = (1 << 27) - 1;  // doubled, within 2^28
    struct Row {
        const char* name;
        std::int32_t x0, y0, x1, y1, w;
    } rows[] = {
        {"corner to corner", -edge, -edge, edge, edge - 1, 1 << 27},
        {"steep", 200, -edge, 201, edge, 300},
        {"shallow", -edge, 150, edge, 250, 40},
        {"widest pen", -edge, 399, edge, -edge, 1 << 28},
        {"round end in view", 190, 210, -edge, -edge, 100},
    };
    for (const auto& row : rows) {
        const Band band(row.x0, row.y0, row.x1, row.y1, row.w);
        ASSERT_TRUE(band.walksNarrow(0, 399)) << row.name;
        expectSameInside<Band::NarrowRowWalker>(band, 0, 399, 0, 399);
    }
    EXPECT_FALSE(Band(-edge - 2, 0, 0, 0, 2).walksNarrow(0, 399));  // doubled -2^28 - 2
    EXPECT_FALSE(Band(0, 0, 1, 1, (1 << 28) + 1).walksNarrow(0, 399));
    EXPECT_FALSE(Band(0, 0, 1, 1, 2).walksNarrow(0, 1 << 27));
}

TEST(Band, CoversTheImageOnlyWhenEveryCornerIsInside)
{
    EXPECT_TRUE(Band(0, 0, 1, 1, INT32_MAX).covers(400));
    EXPECT_TRUE(Band(-1000, 200, 1400, 200, 802).covers(400));   // rows -201 ... 600
    EXPECT_FALSE(Band(-1000, 200, 1400, 200, 398).covers(400));  // rows 1 ... 398
    EXPECT_FALSE(Band(200, 200, 201, 200, 560).covers(400));     // the corners lie beyond the round ends
}

// A band found not to meet an image holds none of its pixels; near misses and touches both.
TEST(Band, MeetsTheImageWheneverItHoldsOneOfItsPixels)
{
    // A horizontal band of width 4 along y = -2 covers rows -4 ... -1: it misses by one row.
    EXPECT_FALSE(Band(-50, -2, 50, -2, 4).meets(20));
    EXPECT_TRUE(Band(-50, -1, 50, -1, 4).meets(20));  // rows -3 ... 0
    // Diagonals x + y = 41 and 40 (pixel corners, width 2): the centre of the far pixel (19, 19)
    // lies 1.41 and 0.71 from them.
    EXPECT_FALSE(Band(41, 0, 0, 41, 2).meets(20));
    EXPECT_TRUE(Band(40, 0, 0, 40, 2).meets(20));

    std::mt19937 random(4242);
    std::uniform_int_distribution<int> coordinate(-40, 60);
    std::uniform_int_distribution<int> width(2, 30);
    int misses = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const int x0 = coordinate(random), y0 = coordinate(random);
        const int x1 = coordinate(random), y1 = coordinate(random);
        if (x0 == x1 && y0 == y1)
            continue;
        const Band band(x0, y0, x1, y1, width(random));
        bool holdsAPixel = false;
        for (int py = 0; py < 20 && !holdsAPixel; ++py) {
            const auto span = testing::directSpan(band, py);
            holdsAPixel = span && span->right >= 0 && span->left <= 19;
        }
        if (!band.meets(20)) {
            ++misses;
            ASSERT_FALSE(holdsAPixel) << x0 << "," << y0 << " - " << x1 << "," << y1;
        }
    }
    EXPECT_GT(misses, 100);  // the rejection is exercised, not only passed over
}

TEST(Band, ExtremeValuesStayExact)
{
    // A segment from one corner of the 32-bit plane to the other with the widest pen: the centre
    // of the image is well inside, and the row span is the whole row.
    const Band band(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX);
    const auto span = testing::directSpan(band, 200);
    ASSERT_TRUE(span);
    EXPECT_LT(span->left, 0);
    EXPECT_GT(span->right, 399);

    // A band far to the left reaches only its own neighbourhood.
    const Band far(INT32_MIN, 0, INT32_MIN + 1, 0, 1000);
    const auto farSpan = testing::directSpan(far, 0);
    ASSERT_TRUE(farSpan);
    EXPECT_EQ(farSpan->left, std::int64_t{INT32_MIN} - 500);
    EXPECT_EQ(farSpan->right, std::int64_t{INT32_MIN} + 1 + 499);
    EXPECT_FALSE(testing::directSpan(far, 500));
}

}  // namespace
}  // namespace yabane
