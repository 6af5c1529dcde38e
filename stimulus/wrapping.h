#pragma once

// 32-bit integer arithmetic that wraps around like the two's-complement machine arithmetic the
// stimulus geometry has always been computed with: F = len + 1 for len = 2147483647 is
// -2147483648, a grey of 256 * 65793 keeps its top byte. Computed in 64 bits and truncated, so no
// signed overflow ever happens.

#include <cstdint>

namespace yabane {

constexpr std::int32_t wrap32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

constexpr std::int32_t wrapAdd(std::int32_t a, std::int32_t b)
{
    return wrap32(std::int64_t{a} + b);
}

constexpr std::int32_t wrapSub(std::int32_t a, std::int32_t b)
{
    return wrap32(std::int64_t{a} - b);
}

constexpr std::int32_t wrapMul(std::int32_t a, std::int32_t b)
{
    return wrap32(std::int64_t{a} * b);
}

}  // namespace yabane
