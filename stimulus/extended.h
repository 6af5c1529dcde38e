#pragma once

// Binary floating point with a 64-bit mantissa, as x87 extended precision has it, done in integers
// so that every target computes the same bits: a value is (-1)^negative × mantissa × 2^(exponent -
// 63), the mantissa's top bit set (or the mantissa 0 for zero). Each operation gives the exact
// result rounded to nearest, ties to even, to 64 bits of mantissa. The exponent has no bounds: no
// value here overflows or is subnormal in x87's 15-bit exponent, and the fin geometry never comes
// near them.
//
// sin and cos are correctly rounded: the exact sine of the value, an exact binary number, reduced
// by a multiple of pi / 2 and summed by its Taylor series in fixed point of 192 bits after the
// point, or of 448 where 192 cannot decide the rounding, then rounded once. Their domain is
// |value| < 2^52.

#include <cstdint>

namespace yabane {

class Extended {
public:
    constexpr Extended() = default;  // +0

    // Exact for every 64-bit integer.
    static Extended fromInteger(std::int64_t value);
    // The value of these parts; the mantissa's top bit set, or 0 for zero.
    static constexpr Extended fromParts(bool negative, int exponent, std::uint64_t mantissa)
    {
        Extended e;
        e.negative_ = mantissa != 0 && negative;
        e.exponent_ = mantissa != 0 ? exponent : 0;
        e.mantissa_ = mantissa;
        return e;
    }
    // pi rounded to 64 bits of mantissa: 0xC90FDAA22168C235 × 2^-62.
    static constexpr Extended pi() { return fromParts(false, 1, 0xC90FDAA22168C235u); }

    bool negative() const { return negative_; }
    int exponent() const { return exponent_; }
    std::uint64_t mantissa() const { return mantissa_; }
    bool isZero() const { return mantissa_ == 0; }

    friend Extended operator-(Extended a)
    {
        a.negative_ = !a.negative_ && !a.isZero();
        return a;
    }
    friend Extended operator+(Extended a, Extended b);
    friend Extended operator-(Extended a, Extended b) { return a + (-b); }
    friend Extended operator*(Extended a, Extended b);
    // b is not zero.
    friend Extended operator/(Extended a, Extended b);
    friend bool operator==(const Extended&, const Extended&) = default;

    // The nearest integer, ties to even; |value| < 2^63.
    std::int64_t roundToInteger() const;
    struct SineCosine;
    SineCosine sineCosine() const;

private:
    bool negative_ = false;
    int exponent_ = 0;
    std::uint64_t mantissa_ = 0;
};

struct Extended::SineCosine {
    Extended sine, cosine;
};

}  // namespace yabane
