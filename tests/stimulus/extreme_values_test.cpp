/*
 * Draws figures whose fields sit at or near the 32-bit limits and checks that drawing neither
 * throws nor depends on when shapes are painted. The first two tests feed the same texts to two
 * sessions, one built with the default and one with 1, click draw on both and compare their images
 * byte for byte. The last checks single pixels under a huge fin pen and after the redraw that
 * follows it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "support/pixels.h"
#include "support/session.h"

namespace yabane {
namespace {

using testing::Session;

// The images are 400 pixels wide, so 199 to 201 lie around the middle, while 399 and 400 are the
// last pixel and the first one outside.
const std::int32_t kInteresting[] = {
    INT32_MIN, INT32_MIN + 1, -1000000, -401, -200,    -30,           -2,       -1, 0, 1, 2, 3, 29, 30, 31, 199,
    200,       201,           399,      400,  1000000, INT32_MAX - 1, INT32_MAX};

// Every field and kind drawn with the full 32-bit range: the draw finishes, writes nothing outside
// the images (the sanitizer build checks that), and deferred painting gives exactly the picture of
// painting every shape at once.
TEST(ExtremeValues, RandomParameterSetsPaintTheSameDeferredOrAtOnce)
{
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kInteresting) - 1);
    std::uniform_int_distribution<int> coin(0, 2);
    for (int trial = 0; trial < 300; ++trial) {
        Session first, second(1);
        // One kind past the valid ones is included. With four kinds, the kind cycles every 5
        // trials and the start every 15, so all 15 pairs come up 20 times.
        const int kind = trial % (kFigureKindCount + 1);
        const int start = trial / 5 % 3;
        for (Session* s : {&first, &second}) {
            s->parameters.setFigureKind(kind);
            s->parameters.setComparisonStart(start);
        }
        for (auto field : kIntegerFields) {
            // One value in three comes from the full range, the others from the list. It is drawn
            // once and given to both sessions, which must not differ in their input.
            const std::int32_t value = coin(random) == 0 ? any(random) : kInteresting[pick(random)];
            first.set(field, std::to_string(value));
            second.set(field, std::to_string(value));
        }
        ASSERT_NO_THROW(first.clickDraw());
        ASSERT_NO_THROW(second.clickDraw());
        ASSERT_TRUE(std::equal(first.test.bytes().begin(), first.test.bytes().end(), second.test.bytes().begin()));
        ASSERT_TRUE(std::equal(first.comparison.bytes().begin(), first.comparison.bytes().end(),
                               second.comparison.bytes().begin()));
    }
}

TEST(ExtremeValues, AllFieldsAtEachLimitDrawTwiceAndPaintTheSameAtOnce)
{
    for (std::int32_t value : {INT32_MIN, INT32_MAX, -1, 0}) {
        for (int kind = 0; kind < kFigureKindCount; ++kind) {
            Session s, plain(1);
            for (Session* each : {&s, &plain}) {
                each->parameters.setFigureKind(kind);
                for (auto field : kIntegerFields)
                    each->set(field, std::to_string(value));
                // The second draw begins with the pens and brushes the first one left, so leftover
                // state that leaked into the picture would show up here.
                EXPECT_NO_THROW(each->clickDraw()) << value << " kind " << kind;
                EXPECT_NO_THROW(each->clickDraw()) << "again, with the pens left over";
            }
            EXPECT_TRUE(testing::sameBytes(s.test, plain.test)) << value << " kind " << kind;
            EXPECT_TRUE(testing::sameBytes(s.comparison, plain.comparison)) << value << " kind " << kind;
        }
    }
}

TEST(ExtremeValues, HugeFinsCoverTheImageInTheFinGrey)
{
    Session s;
    s.set(IntegerField::FinThickness, std::to_string(INT32_MAX));
    s.set(IntegerField::FinBrightness, "128");
    s.set(IntegerField::RegionFrameThickness, "0");
    s.clickDraw();
    EXPECT_EQ(s.test.pixel(0, 0), (Rgb{128, 128, 128}));
    EXPECT_EQ(s.test.pixel(399, 399), (Rgb{128, 128, 128}));
    // The next draw starts from a white image all the same.
    s.set(IntegerField::FinThickness, "1");
    s.clickDraw();
    EXPECT_EQ(s.test.pixel(399, 399), (Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace yabane
