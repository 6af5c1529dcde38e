/*
 * Checks that the pair drawn from a Request has the pixels a new session draws, and that the
 * geometry reported beside it holds the expected coordinates. Sizes and integer fields enter a
 * Request as text; draw() converts them and returns a Rendered with images, sizes and geometry,
 * which describe() turns into JSON. The expected coordinates are literals, so a change to a
 * figure's layout has to be made here too.
 */
#include <gtest/gtest.h>

#include "base/error.h"
#include "support/pixels.h"
#include "support/session.h"
#include "tools/describe.h"
#include "tools/render.h"

namespace yabane::render {
namespace {

// The session's own draw is the reference, so both images have to match byte for byte, not just in
// size.
TEST(Render, DefaultPairEqualsTheCoreStartUpDraw)
{
    const Rendered r = draw(Request{});
    testing::Session s;
    s.clickDraw();
    EXPECT_TRUE(testing::sameBytes(r.test, s.test));
    EXPECT_TRUE(testing::sameBytes(r.comparison, s.comparison));
    EXPECT_EQ(r.comparisonLength, 120);
    EXPECT_EQ(r.comparisonHeight, 20);
}

TEST(Render, ComparisonSizesAreSetAfterTheDraw)
{
    Request request;
    request.comparisonLength = "121";
    const Rendered r = draw(request);
    EXPECT_EQ(r.comparisonLength, 121);
    EXPECT_EQ(r.comparisonGeometry.regions.size(), 1u);
    // Corners are inclusive: 139 to 259 is 121 columns, and 190 to 209 is 20 rows, the height left
    // at its default.
    EXPECT_EQ(r.comparisonGeometry.regions[0].topLeft, (Point{139, 190}));
    EXPECT_EQ(r.comparisonGeometry.regions[0].bottomRight, (Point{259, 209}));

    // The length is still the valid 121, so the throw comes from the height's text.
    request.comparisonHeight = "abc";
    EXPECT_THROW(draw(request), ConversionError);
}

// The described geometry of each default kind is the geometry the figures are drawn with.
TEST(Describe, DefaultKindsReportTheDrawnCoordinates)
{
    // Corners are inclusive, so 124 to 273 is a length of 150. Each fin runs 43 columns and 25
    // rows from its corner: inward fins over the region's span (124 to 167), outward ones away
    // from it (124 to 81). Brentano's second frame, 223 to 374, is one pixel wider at each end
    // than its region, 224 to 373.
    struct Row {
        int kind;
        std::vector<std::pair<Point, Point>> regions;
        std::vector<std::pair<Point, Point>> fins;
        std::vector<std::pair<Point, Point>> frames;
    } rows[] = {
        {fkInward,
         {{{124, 174}, {273, 223}}},
         {{{124, 174}, {167, 149}}, {{124, 223}, {167, 248}}, {{273, 174}, {230, 149}}, {{273, 223}, {230, 248}}},
         {{{124, 174}, {273, 223}}}},
        {fkOutward,
         {{{124, 174}, {273, 223}}},
         {{{124, 174}, {81, 149}}, {{124, 223}, {81, 248}}, {{273, 174}, {316, 149}}, {{273, 223}, {316, 248}}},
         {{{124, 174}, {273, 223}}}},
        {fkStacked,
         {{{124, 99}, {273, 148}}, {{124, 249}, {273, 298}}},
         {{{124, 99}, {81, 74}},
          {{124, 148}, {81, 173}},
          {{273, 99}, {316, 74}},
          {{273, 148}, {316, 173}},
          {{124, 249}, {167, 224}},
          {{124, 298}, {167, 323}},
          {{273, 249}, {230, 224}},
          {{273, 298}, {230, 323}}},
         {{{124, 99}, {273, 148}}, {{124, 249}, {273, 298}}}},
        {fkBrentano,
         {{{74, 174}, {223, 223}}, {{224, 174}, {373, 223}}},
         {{{74, 174}, {31, 149}},
          {{74, 223}, {31, 248}},
          {{223, 174}, {266, 149}},
          {{223, 223}, {266, 248}},
          {{374, 174}, {331, 149}},
          {{374, 223}, {331, 248}}},
         {{{74, 174}, {223, 223}}, {{223, 174}, {374, 223}}}},
    };
    for (const auto& row : rows) {
        Request request;
        request.figureKind = row.kind;
        const Rendered r = draw(request);
        const Geometry& g = r.testGeometry;
        // A wrong count has to stop the test here, as the loop indexes the drawn list by the
        // expected size.
        ASSERT_EQ(g.regions.size(), row.regions.size()) << row.kind;
        for (std::size_t i = 0; i < row.regions.size(); ++i) {
            EXPECT_EQ(g.regions[i].topLeft, row.regions[i].first) << row.kind;
            EXPECT_EQ(g.regions[i].bottomRight, row.regions[i].second) << row.kind;
        }
        ASSERT_EQ(g.fins.size(), row.fins.size()) << row.kind;
        for (std::size_t i = 0; i < row.fins.size(); ++i) {
            EXPECT_EQ(g.fins[i].from, row.fins[i].first) << row.kind << " fin " << i;
            EXPECT_EQ(g.fins[i].to, row.fins[i].second) << row.kind << " fin " << i;
            EXPECT_TRUE(g.fins[i].visible);
        }
        ASSERT_EQ(g.frames.size(), row.frames.size()) << row.kind;
        for (std::size_t i = 0; i < row.frames.size(); ++i) {
            EXPECT_EQ(g.frames[i].topLeft, row.frames[i].first) << row.kind;
            EXPECT_EQ(g.frames[i].bottomRight, row.frames[i].second) << row.kind;
        }
        for (const auto& f : g.fills)
            EXPECT_EQ(f.mode, FillMode::Rectangle);
    }
}

TEST(Describe, JsonCarriesParametersAndBothFigures)
{
    Request request;
    request.figureKind = fkBrentano;
    // A hexadecimal zero is accepted and reported as plain 0; fins of thickness 0 stay in the
    // list, marked invisible.
    request.fields[static_cast<std::size_t>(IntegerField::FinThickness)] = "0x0";
    const std::string json = describe(draw(request));
    EXPECT_NE(json.find("\"fin-thickness\": 0,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"figure-kind\": \"brentano\""), std::string::npos);
    EXPECT_NE(json.find("{\"from\": [74, 174], \"to\": [31, 149], \"visible\": false}"), std::string::npos);
    // The comma ends the number, so 1200 would not match.
    EXPECT_NE(json.find("\"length\": 120,"), std::string::npos);
    EXPECT_NE(json.find("{\"mode\": \"rectangle\", \"from\": [74, 174], \"to\": [225, 225]}"), std::string::npos);
    EXPECT_EQ(json.back(), '\n');
}

}  // namespace
}  // namespace yabane::render
