#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <quadmath.h>
#include <random>

#include "stimulus/extended.h"
#include "stimulus/fin_geometry.h"

// The 64-bit-mantissa arithmetic against the x87's own (long double on x86-64 is that format, and
// rounds to nearest by default), and its sine and cosine against the correctly rounded values from
// libquadmath's 113-bit ones.

namespace yabane {
namespace {

static_assert(std::numeric_limits<long double>::digits == 64, "these tests compare with x87 extended precision");

__extension__ typedef __float128 Quad;

long double toLong(const Extended& e)
{
    const long double v = std::ldexp(static_cast<long double>(e.mantissa()), e.exponent() - 63);
    return e.negative() ? -v : v;
}

Extended fromLong(long double v)
{
    if (v == 0)
        return {};
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(v), &exponent);  // in [0.5, 1)
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    return Extended::fromParts(v < 0, exponent - 1, mantissa);
}

// Random values of every mantissa, exponents close enough to meet in a sum, and both signs; one
// in eight a small integer or a half, so that ties and exact cancellations come up.
class Values {
public:
    explicit Values(std::uint64_t seed) : random_(seed) {}
    Extended next()
    {
        if (random_() % 8 == 0)
            return Extended::fromInteger(std::int64_t(random_() % 2001) - 1000) / Extended::fromInteger(2);
        const std::uint64_t mantissa = random_() | (std::uint64_t{1} << 63);
        const int exponent = int(random_() % 160) - 80;
        return Extended::fromParts(random_() % 2 == 0, exponent, mantissa);
    }

private:
    std::mt19937_64 random_;
};

TEST(Extended, ArithmeticEqualsTheX87sRoundedToNearest)
{
    Values values(20261217);
    for (int i = 0; i < 100000; ++i) {
        const Extended a = values.next(), b = values.next();
        const long double x = toLong(a), y = toLong(b);
        ASSERT_EQ(toLong(a + b), x + y) << i;
        ASSERT_EQ(toLong(a - b), x - y) << i;
        ASSERT_EQ(toLong(a * b), x * y) << i;
        if (!b.isZero()) {
            ASSERT_EQ(toLong(a / b), x / y) << i;
        }
    }
}

TEST(Extended, EdgesOfTheArithmetic)
{
    const long double cases[][2] = {
        {1.0L, std::ldexp(1.0L, -64)},    // a tie: 1 + half an ulp stays 1
        {1.0L, std::ldexp(3.0L, -65)},    // above the tie: rounds up
        {1.0L, -std::ldexp(1.0L, -65)},   // below 1 a unit is half as large: exact
        {1.0L, -std::ldexp(1.0L, -66)},   // a tie below 1
        {1.0L, -std::ldexp(3.0L, -200)},  // far apart: a sticky borrow
        {std::ldexp(1.0L, 63), -1.0L},    // a carry that normalizes down
        {0xFFFFFFFFFFFFFFFFp0L, 1.0L},    // a carry out of the mantissa
        {3.0L, -3.0L},                    // exact cancellation
        {7.0L, 0.0L},
        {0.0L, -7.0L},
        {1.0L, 3.0L},
        {10.0L, 180.0L},
    };
    for (const auto& c : cases) {
        const Extended a = fromLong(c[0]), b = fromLong(c[1]);
        EXPECT_EQ(toLong(a + b), c[0] + c[1]) << double(c[0]) << " + " << double(c[1]);
        EXPECT_EQ(toLong(a * b), c[0] * c[1]) << double(c[0]) << " * " << double(c[1]);
        if (c[1] != 0) {
            EXPECT_EQ(toLong(a / b), c[0] / c[1]) << double(c[0]) << " / " << double(c[1]);
        }
    }
    EXPECT_EQ(toLong(Extended::pi()), std::numbers::pi_v<long double>);
    EXPECT_EQ(Extended::fromInteger(INT64_MIN).roundToInteger(), INT64_MIN);
}

// The angle of the fins: theta * pi / 180, each step rounded.
Extended radians(std::int32_t theta)
{
    return Extended::fromInteger(theta) * Extended::pi() / Extended::fromInteger(180);
}

TEST(Extended, SineAndCosineAreCorrectlyRounded)
{
    std::mt19937 random(5);
    std::vector<std::int32_t> angles;
    for (std::int32_t t = -3600; t <= 3600; ++t)
        angles.push_back(t);
    for (int i = 0; i < 20000; ++i)
        angles.push_back(static_cast<std::int32_t>(random()));
    angles.insert(angles.end(), {INT32_MIN, INT32_MAX, INT32_MIN + 1});
    for (const std::int32_t theta : angles) {
        const Extended r = radians(theta);
        const Quad q = toLong(r);
        // libquadmath's error is within an ulp of 113 bits: rounding it to 64 bits is the correct
        // rounding unless the exact value lies within 2^-48 ulp of a midpoint.
        const auto [sine, cosine] = r.sineCosine();
        ASSERT_EQ(toLong(sine), static_cast<long double>(sinq(q))) << theta;
        ASSERT_EQ(toLong(cosine), static_cast<long double>(cosq(q))) << theta;
    }
    const Extended tiny = Extended::fromParts(true, -61, 0x8000000000000001u);
    EXPECT_EQ(tiny.sineCosine().sine, tiny);
    EXPECT_EQ(tiny.sineCosine().cosine, Extended::fromInteger(1));
}

// The fin offsets as the x87 and glibc's sinl and cosl give them (the desktop's before this
// arithmetic), each step rounded as finOffsets rounds it.
FinOffsets withLongDouble(std::int32_t theta, std::int32_t length)
{
    long double r = static_cast<long double>(theta) * std::numbers::pi_v<long double>;
    r = r / 180;
    const auto cx = std::llrintl(std::cos(r) * static_cast<long double>(length));
    const auto sy = std::llrintl(std::sin(r) * static_cast<long double>(length));
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(cx)),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(sy))};
}

TEST(Extended, FinOffsetsEqualTheLongDoubleOnes)
{
    // Where the halves lie: the multiples of 30 degrees (sines and cosines of 0, 1/2 and 1) at every
    // length to 1001 either way, over a hundred turns.
    for (std::int32_t theta = -36000; theta <= 36000; theta += 30) {
        const Extended r = radians(theta);
        const auto [s, c] = r.sineCosine();
        long double lr = static_cast<long double>(theta) * std::numbers::pi_v<long double>;
        lr = lr / 180;
        const long double lc = std::cos(lr), ls = std::sin(lr);
        for (std::int32_t length = -1001; length <= 1001; ++length) {
            const Extended l = Extended::fromInteger(length);
            ASSERT_EQ((c * l).roundToInteger(), std::llrintl(lc * length)) << theta << " " << length;
            ASSERT_EQ((s * l).roundToInteger(), std::llrintl(ls * length)) << theta << " " << length;
        }
    }
    // Random pairs over the whole 32-bit range, and small ones.
    std::mt19937 random(11);
    for (int i = 0; i < 100000; ++i) {
        const auto theta = static_cast<std::int32_t>(i % 2 ? random() : random() % 721 - 360);
        const auto length = static_cast<std::int32_t>(i % 3 ? random() : random() % 2001 - 1000);
        const FinOffsets ours = finOffsets(theta, length), x87 = withLongDouble(theta, length);
        ASSERT_EQ(ours.cx, x87.cx) << theta << " " << length;
        ASSERT_EQ(ours.sy, x87.sy) << theta << " " << length;
    }
}

}  // namespace
}  // namespace yabane
