#include "stimulus/band.h"

#include <algorithm>
#include <cmath>

namespace yabane {
namespace {

// 256-bit product of two unsigned 128-bit numbers, as (high, low).
struct U256 {
    UWide high;
    UWide low;
};

U256 multiply(UWide a, UWide b)
{
    const UWide mask = ~std::uint64_t{0};
    const UWide a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
    const UWide p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const UWide middle = (p00 >> 64) + (p01 & mask) + (p10 & mask);
    const UWide low = (middle << 64) | (p00 & mask);
    const UWide high = p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64);
    return {high, low};
}

bool lessOrEqual(U256 a, U256 b)
{
    return a.high < b.high || (a.high == b.high && a.low <= b.low);
}

// floor(sqrt(value)) for value < 2^64.
std::uint64_t integerSqrt(std::uint64_t value)
{
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(value)));
    while (root > 0 && root * root > value)
        --root;
    while ((root + 1) * (root + 1) <= value)
        ++root;
    return root;
}

// floor(r * sqrt(lengthSquared)) = floor(sqrt(r^2 * lengthSquared)), exactly.
Wide scaledLength(std::int64_t r, Wide lengthSquared)
{
    const UWide r2 = static_cast<UWide>(r) * static_cast<UWide>(r);
    const U256 target = multiply(r2, static_cast<UWide>(lengthSquared));
    auto k = static_cast<UWide>(static_cast<long double>(r) * std::sqrt(static_cast<long double>(lengthSquared)));
    while (k > 0 && !lessOrEqual(multiply(k, k), target))
        --k;
    while (lessOrEqual(multiply(k + 1, k + 1), target))
        ++k;
    return static_cast<Wide>(k);
}

}  // namespace

// The doubled point (X, Y) lies within the radius of the segment.
bool Band::contains(std::int64_t X, std::int64_t Y) const
{
    const Wide px = Wide{X} - ax_, py = Wide{Y} - ay_;
    const Wide r2 = Wide{radius_} * radius_;
    const Wide dot = px * dx_ + py * dy_;
    if (dot <= 0)
        return px * px + py * py <= r2;
    if (dot >= lengthSquared_) {
        const Wide qx = Wide{X} - bx_, qy = Wide{Y} - by_;
        return qx * qx + qy * qy <= r2;
    }
    const Wide c = cross(X, Y);
    return (c < 0 ? -c : c) <= reach_;
}

// Every point of the band, round ends included, lies within the radius of the line: |cross| <=
// reach. The cross is linear in the point, so over the image's pixel centres it is extreme at the
// corner pixels.
bool Band::meets(std::int64_t size) const
{
    const std::int64_t last = 2 * (size - 1) + 1;
    const Wide corners[] = {cross(1, 1), cross(last, 1), cross(1, last), cross(last, last)};
    const auto [low, high] = std::minmax({corners[0], corners[1], corners[2], corners[3]});
    return low <= reach_ && high >= -reach_;
}

// Every number of a walk stays below 2^62 when the doubled end points, the radius and the doubled
// rows stay within 2^28: the products are below 2^59, the bounds' numerators below 2^61.
bool Band::walksNarrow(std::int64_t firstRow, std::int64_t lastRow) const
{
    constexpr std::int64_t limit = std::int64_t{1} << 28;
    const auto within = [](std::int64_t v) { return v >= -limit && v <= limit; };
    return within(ax_) && within(ay_) && within(bx_) && within(by_) && within(radius_) && within(2 * firstRow + 1) &&
           within(2 * lastRow + 1);
}

bool Band::covers(std::int64_t size) const
{
    const std::int64_t last = 2 * (size - 1) + 1;
    return contains(1, 1) && contains(last, 1) && contains(1, last) && contains(last, last);
}

Band::Band(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t width)
{
    const std::int64_t offset = width % 2;
    ax_ = 2 * std::int64_t{x0} + offset;
    ay_ = 2 * std::int64_t{y0} + offset;
    bx_ = 2 * std::int64_t{x1} + offset;
    by_ = 2 * std::int64_t{y1} + offset;
    dx_ = bx_ - ax_;
    dy_ = by_ - ay_;
    radius_ = width;
    lengthSquared_ = Wide{dx_} * dx_ + Wide{dy_} * dy_;
    reach_ = scaledLength(radius_, lengthSquared_);
    const std::int64_t top = std::min(ay_, by_) - radius_;
    const std::int64_t bottom = std::max(ay_, by_) + radius_;
    firstRow_ = static_cast<std::int64_t>(ceilDiv(top - 1, 2));
    lastRow_ = static_cast<std::int64_t>(floorDiv(bottom - 1, 2));
    const std::int64_t left = std::min(ax_, bx_) - radius_;
    const std::int64_t right = std::max(ax_, bx_) + radius_;
    firstColumn_ = static_cast<std::int64_t>(ceilDiv(left - 1, 2));
    lastColumn_ = static_cast<std::int64_t>(floorDiv(right - 1, 2));
}

std::int64_t Band::halfChord(std::int64_t cy, std::int64_t y, std::int64_t previous) const
{
    const std::int64_t e = y >= cy ? y - cy : cy - y;  // both within 2^34 of zero
    if (e > radius_)
        return -1;
    // radius <= 2^31, so every square here fits in 64 bits.
    const std::uint64_t target = std::uint64_t(radius_) * std::uint64_t(radius_) - std::uint64_t(e) * std::uint64_t(e);
    if (previous >= 0) {
        auto s = static_cast<std::uint64_t>(previous);
        for (int i = 0; i < 4; ++i) {
            if (s * s > target)
                --s;
            else if ((s + 1) * (s + 1) <= target)
                ++s;
            else
                return static_cast<std::int64_t>(s);
        }
    }
    return static_cast<std::int64_t>(integerSqrt(target));
}

}  // namespace yabane
