#include "stimulus/extended.h"

#include <array>
#include <bit>
#include <cmath>
#include <optional>

#include "stimulus/wide_integer.h"

namespace yabane {
namespace {

constexpr UWide kTopBit = UWide{1} << 127;

// The value S × 2^(exponent - 127), S's top bit set, with sticky for any nonzero bits below S,
// rounded to nearest (ties to even) to 64 bits of mantissa.
Extended rounded(bool negative, int exponent, UWide s, bool sticky)
{
    std::uint64_t mantissa = static_cast<std::uint64_t>(s >> 64);
    const std::uint64_t rest = static_cast<std::uint64_t>(s);
    constexpr std::uint64_t half = std::uint64_t{1} << 63;
    const bool up = rest > half || (rest == half && (sticky || (mantissa & 1) != 0));
    if (up && ++mantissa == 0) {
        mantissa = half;
        ++exponent;
    }
    return Extended::fromParts(negative, exponent, mantissa);
}

// S shifted so that its top bit is set, the exponent following; S is not zero.
void normalize(UWide& s, int& exponent)
{
    const auto high = static_cast<std::uint64_t>(s >> 64);
    const int zeros = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(s));
    s <<= zeros;
    exponent -= zeros;
}

// A fixed-point number of 64 × Limbs bits in two's complement, the top 64 before the point: the
// limbs, least significant first, hold value × 2^(64 (Limbs - 1)).
template <std::size_t Limbs>
class Fixed {
public:
    static constexpr int kFraction = 64 * int(Limbs - 1);

    static Fixed integer(std::uint64_t v)
    {
        Fixed f;
        f.limbs_[Limbs - 1] = v;
        return f;
    }
    // The exact value of an Extended whose lowest bit is at least 2^-kFraction and whose magnitude
    // is below 2^63.
    static Fixed of(const Extended& e)
    {
        Fixed f;
        const int shift = e.exponent() - 63 + kFraction;  // the mantissa's lowest bit's place
        const auto limb = std::size_t(shift / 64);
        const int bit = shift % 64;
        f.limbs_[limb] = e.mantissa() << bit;
        if (bit != 0 && limb + 1 < Limbs)
            f.limbs_[limb + 1] = e.mantissa() >> (64 - bit);
        return e.negative() ? -f : f;
    }

    bool negative() const { return (limbs_[Limbs - 1] >> 63) != 0; }
    bool isZero() const
    {
        for (auto l : limbs_)
            if (l != 0)
                return false;
        return true;
    }

    friend Fixed operator+(const Fixed& a, const Fixed& b)
    {
        Fixed out;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < Limbs; ++i) {
            const UWide sum = UWide{a.limbs_[i]} + b.limbs_[i] + carry;
            out.limbs_[i] = static_cast<std::uint64_t>(sum);
            carry = static_cast<std::uint64_t>(sum >> 64);
        }
        return out;
    }
    friend Fixed operator-(const Fixed& a)
    {
        Fixed out;
        std::uint64_t carry = 1;
        for (std::size_t i = 0; i < Limbs; ++i) {
            const UWide sum = UWide{~a.limbs_[i]} + carry;
            out.limbs_[i] = static_cast<std::uint64_t>(sum);
            carry = static_cast<std::uint64_t>(sum >> 64);
        }
        return out;
    }
    friend Fixed operator-(const Fixed& a, const Fixed& b) { return a + (-b); }

    // The product, truncated towards zero to kFraction bits after the point.
    friend Fixed operator*(const Fixed& a, const Fixed& b)
    {
        const bool negative = a.negative() != b.negative();
        const Fixed x = a.negative() ? -a : a, y = b.negative() ? -b : b;
        std::array<std::uint64_t, 2 * Limbs> product{};
        for (std::size_t i = 0; i < Limbs; ++i) {
            if (x.limbs_[i] == 0)
                continue;
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < Limbs; ++j) {
                const UWide p = UWide{x.limbs_[i]} * y.limbs_[j] + product[i + j] + carry;
                product[i + j] = static_cast<std::uint64_t>(p);
                carry = static_cast<std::uint64_t>(p >> 64);
            }
            product[i + Limbs] = carry;
        }
        Fixed out;
        for (std::size_t i = 0; i < Limbs; ++i)
            out.limbs_[i] = product[i + Limbs - 1];
        return negative ? -out : out;
    }
    // By a whole number, exactly (the result stays within the bits).
    Fixed times(std::uint64_t factor) const
    {
        const Fixed x = negative() ? -*this : *this;
        Fixed out;
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < Limbs; ++i) {
            const UWide p = UWide{x.limbs_[i]} * factor + carry;
            out.limbs_[i] = static_cast<std::uint64_t>(p);
            carry = static_cast<std::uint64_t>(p >> 64);
        }
        return negative() ? -out : out;
    }
    // By a whole number above 0, truncated towards zero.
    Fixed over(std::uint64_t divisor) const
    {
        const Fixed x = negative() ? -*this : *this;
        Fixed out;
        UWide remainder = 0;
        for (std::size_t i = Limbs; i-- > 0;) {
            const UWide n = (remainder << 64) | x.limbs_[i];
            out.limbs_[i] = static_cast<std::uint64_t>(n / divisor);
            remainder = n % divisor;
        }
        return negative() ? -out : out;
    }

    // Rounded once to 64 bits of mantissa, when the bits above the lowest `noise` ones decide it:
    // the 40 bits after the rounding bit must lie above them and not all equal each other, else
    // the value may lie on either side of a midpoint and none is given, unless insisted on.
    std::optional<Extended> toExtended(int noise, bool insist) const
    {
        const bool minus = negative();
        const Fixed x = minus ? -*this : *this;
        std::size_t top = Limbs;
        while (top > 0 && x.limbs_[top - 1] == 0)
            --top;
        if (top == 0)
            return Extended{};
        const int highest = int(top - 1) * 64 + 63 - std::countl_zero(x.limbs_[top - 1]);
        constexpr int kGuard = 40;
        if (highest - 64 - kGuard < noise && !insist)
            return std::nullopt;
        const UWide s = (UWide{x.bits(highest - 63)} << 64) | x.bits(highest - 127);
        const std::uint64_t guard = x.bits(highest - 64 - kGuard) & ((std::uint64_t{1} << kGuard) - 1);
        if ((guard == 0 || guard == (std::uint64_t{1} << kGuard) - 1) && !insist)
            return std::nullopt;
        return rounded(minus, highest - kFraction, s, true);
    }

private:
    // The 64 bits from this one up (bits below 0 read as 0).
    std::uint64_t bits(int from) const
    {
        std::uint64_t out = 0;
        for (int i = 0; i < 64; ++i) {
            const int bit = from + i;
            if (bit >= 0 && bit < 64 * int(Limbs))
                out |= ((limbs_[std::size_t(bit / 64)] >> (bit % 64)) & 1) << i;
        }
        return out;
    }

    std::array<std::uint64_t, Limbs> limbs_{};
};

// atan(1 / k) by its series, for k > 1.
template <std::size_t Limbs>
Fixed<Limbs> arctanOfInverse(std::uint64_t k)
{
    Fixed<Limbs> power = Fixed<Limbs>::integer(1).over(k);  // 1 / k^(2n + 1)
    Fixed<Limbs> sum = power;
    for (std::uint64_t n = 1; !power.isZero(); ++n) {
        power = power.over(k * k);
        const Fixed<Limbs> term = power.over(2 * n + 1);
        sum = n % 2 ? sum - term : sum + term;
    }
    return sum;
}

// pi / 2 by Machin's formula, pi = 16 atan(1/5) - 4 atan(1/239), within a few units of the last
// place.
template <std::size_t Limbs>
const Fixed<Limbs>& halfPi()
{
    static const Fixed<Limbs> value =
        (arctanOfInverse<Limbs>(5).times(16) - arctanOfInverse<Limbs>(239).times(4)).over(2);
    return value;
}

// sin v and cos v at this precision, each rounded once; none where the precision cannot decide a
// rounding. v = x + k pi / 2 with k the whole number nearest a double's estimate (within one of
// the nearest, which leaves |x| below 3), and sin v, cos v are ±sin x or ±cos x by k modulo 4.
// The error of x is a few units of the last place times k; the series add one unit a term.
template <std::size_t Limbs>
std::optional<Extended::SineCosine> sineCosineAt(const Extended& v, std::int64_t k, bool insist)
{
    using F = Fixed<Limbs>;
    const auto magnitude = static_cast<std::uint64_t>(k < 0 ? -k : k);
    const F multiple = halfPi<Limbs>().times(magnitude);
    const F x = F::of(v) - (k < 0 ? -multiple : multiple);
    const F square = x * x;
    F term = x, sine = x;
    for (std::uint64_t n = 1; !term.isZero(); ++n) {
        term = (term * square).over((2 * n) * (2 * n + 1));
        sine = n % 2 ? sine - term : sine + term;
    }
    term = F::integer(1);
    F cosine = term;
    for (std::uint64_t n = 1; !term.isZero(); ++n) {
        term = (term * square).over((2 * n - 1) * (2 * n));
        cosine = n % 2 ? cosine - term : cosine + term;
    }
    const int noise = 8 + (64 - std::countl_zero(magnitude));
    const auto s = sine.toExtended(noise, insist), c = cosine.toExtended(noise, insist);
    if (!s || !c)
        return std::nullopt;
    switch (static_cast<std::uint64_t>(k) % 4) {
    case 0:
        return Extended::SineCosine{*s, *c};
    case 1:
        return Extended::SineCosine{*c, -*s};
    case 2:
        return Extended::SineCosine{-*s, -*c};
    default:
        return Extended::SineCosine{-*c, *s};
    }
}

// |v| < 2^52, its exponent at least -60: first at 192 bits after the point, then at 448, which
// decides every rounding but one within 2^-104 units of the last place of a midpoint (none of the
// fins' angles comes near it).
Extended::SineCosine sineCosineOf(const Extended& v)
{
    const double estimate = std::ldexp(static_cast<double>(v.mantissa()), v.exponent() - 63) / 1.5707963267948966;
    const auto k = static_cast<std::int64_t>(std::llround(v.negative() ? -estimate : estimate));
    if (const auto fast = sineCosineAt<4>(v, k, false))
        return *fast;
    return *sineCosineAt<8>(v, k, true);
}

}  // namespace

Extended Extended::fromInteger(std::int64_t value)
{
    if (value == 0)
        return {};
    const std::uint64_t magnitude =
        value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int zeros = std::countl_zero(magnitude);
    return fromParts(value < 0, 63 - zeros, magnitude << zeros);
}

Extended operator+(Extended a, Extended b)
{
    if (a.isZero())
        return b.isZero() ? Extended::fromParts(a.negative_ && b.negative_, 0, 0) : b;
    if (b.isZero())
        return a;
    // a of the larger magnitude.
    if (b.exponent_ > a.exponent_ || (b.exponent_ == a.exponent_ && b.mantissa_ > a.mantissa_))
        std::swap(a, b);
    const UWide big = UWide{a.mantissa_} << 64;
    UWide small = UWide{b.mantissa_} << 64;
    bool sticky = false;
    const long long distance = static_cast<long long>(a.exponent_) - b.exponent_;
    if (distance >= 128) {
        sticky = true;
        small = 0;
    } else if (distance > 0) {
        sticky = (small & ((UWide{1} << distance) - 1)) != 0;
        small >>= distance;
    }
    int exponent = a.exponent_;
    UWide s;
    if (a.negative_ == b.negative_) {
        s = big + small;
        if (s < big) {  // carried out of 128 bits
            sticky = sticky || (s & 1) != 0;
            s = (s >> 1) | kTopBit;
            ++exponent;
        }
    } else {
        // The bits shifted out make b a little larger than small: one less, and the rest sticky.
        s = big - small - (sticky ? 1 : 0);
        if (s == 0)
            return {};  // exact cancellation: +0
        normalize(s, exponent);
    }
    return rounded(a.negative_, exponent, s, sticky);
}

Extended operator*(Extended a, Extended b)
{
    const bool negative = a.negative_ != b.negative_;
    if (a.isZero() || b.isZero())
        return Extended::fromParts(negative, 0, 0);
    UWide s = UWide{a.mantissa_} * b.mantissa_;
    int exponent = a.exponent_ + b.exponent_ + 1;
    normalize(s, exponent);
    return rounded(negative, exponent, s, false);
}

Extended operator/(Extended a, Extended b)
{
    const bool negative = a.negative_ != b.negative_;
    if (a.isZero())
        return Extended::fromParts(negative, 0, 0);
    // a / b = Q × 2^(a.e - b.e + 63 - shift - 127), Q's top 64 bits the quotient of a's mantissa
    // shifted by 63 or 64 (whichever keeps it to 64 bits), its low 64 bits the next ones.
    const int shift = a.mantissa_ >= b.mantissa_ ? 63 : 64;
    const UWide numerator = UWide{a.mantissa_} << shift;
    const auto high = static_cast<std::uint64_t>(numerator / b.mantissa_);
    const UWide remainder = numerator % b.mantissa_;
    const UWide next = remainder << 64;
    const auto low = static_cast<std::uint64_t>(next / b.mantissa_);
    const bool sticky = next % b.mantissa_ != 0;
    return rounded(negative, a.exponent_ - b.exponent_ + 63 - shift, (UWide{high} << 64) | low, sticky);
}

std::int64_t Extended::roundToInteger() const
{
    if (isZero() || exponent_ < -1)
        return 0;
    std::uint64_t magnitude;
    if (exponent_ >= 63) {
        magnitude = mantissa_;
    } else {
        const int shift = 63 - exponent_;  // 1 ... 64
        const UWide m = mantissa_;
        const UWide whole = m >> shift;
        const UWide rest = m & ((UWide{1} << shift) - 1);
        const UWide half = UWide{1} << (shift - 1);
        magnitude = static_cast<std::uint64_t>(whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0));
    }
    return negative_ ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude) : static_cast<std::int64_t>(magnitude);
}

// Below 2^-60, sin v rounds to v and cos v to 1: the series' next terms are far below half a unit
// in the last place.
Extended::SineCosine Extended::sineCosine() const
{
    if (isZero() || exponent_ < -60)
        return {*this, fromInteger(1)};
    return sineCosineOf(*this);
}

}  // namespace yabane
