#include "support/band_reference.h"

#include <algorithm>
#include <utility>

namespace yabane::testing {
namespace {

// floor(sqrt(v)) by bisection: slow, plainly right.
std::int64_t rootOf(Wide v)
{
    std::int64_t low = 0, high = INT64_C(1) << 32;
    while (low < high) {
        const std::int64_t mid = low + (high - low + 1) / 2;
        if (Wide{mid} * mid <= v)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// Pixel columns px whose doubled centre 2px + 1 lies in [lo, hi].
std::optional<Span> columns(Wide lo, Wide hi)
{
    const Wide first = ceilDiv(lo - 1, 2), last = floorDiv(hi - 1, 2);
    if (first > last)
        return std::nullopt;
    return Span{static_cast<std::int64_t>(first), static_cast<std::int64_t>(last)};
}

std::optional<Span> join(std::optional<Span> a, std::optional<Span> b)
{
    if (!a || !b)
        return a ? a : b;
    return Span{std::min(a->left, b->left), std::max(a->right, b->right)};
}

std::optional<Span> disc(std::int64_t cx, std::int64_t cy, std::int64_t r, std::int64_t y)
{
    const Wide e = Wide{y} - cy, rest = Wide{r} * r - e * e;
    if (rest < 0)
        return std::nullopt;
    const std::int64_t s = rootOf(rest);
    return columns(Wide{cx} - s, Wide{cx} + s);
}

// The integer X with lo <= a X <= hi, a != 0.
std::optional<std::pair<Wide, Wide>> solve(Wide a, Wide lo, Wide hi)
{
    const Wide first = a > 0 ? ceilDiv(lo, a) : ceilDiv(hi, a);
    const Wide last = a > 0 ? floorDiv(hi, a) : floorDiv(lo, a);
    if (first > last)
        return std::nullopt;
    return std::pair{first, last};
}

// Points whose projection falls on the segment, 0 <= (P - A).d <= |d|^2, and whose distance from
// its line is within the radius, |d x (P - A)| <= reach.
std::optional<Span> body(const Band::Doubled& b, std::int64_t y)
{
    const Wide dx = b.bx - b.ax, dy = b.by - b.ay, ey = Wide{y} - b.ay, l2 = dx * dx + dy * dy;
    Wide lo = -(Wide{1} << 100), hi = Wide{1} << 100;
    // Projection: dx X + (ey dy - ax dx) in [0, l2].
    const Wide c = ey * dy - Wide{b.ax} * dx;
    if (dx == 0) {
        if (c < 0 || c > l2)
            return std::nullopt;
    } else if (const auto range = solve(dx, -c, l2 - c)) {
        lo = std::max(lo, range->first);
        hi = std::min(hi, range->second);
    } else {
        return std::nullopt;
    }
    // Distance: dy X in [u - reach, u + reach], u = dx ey + dy ax.
    const Wide u = dx * ey + dy * b.ax;
    if (dy == 0) {
        if (u < -b.reach || u > b.reach)
            return std::nullopt;
    } else if (const auto range = solve(dy, u - b.reach, u + b.reach)) {
        lo = std::max(lo, range->first);
        hi = std::min(hi, range->second);
    } else {
        return std::nullopt;
    }
    return lo <= hi ? columns(lo, hi) : std::nullopt;
}

}  // namespace

std::optional<Span> directSpan(const Band& band, std::int64_t row)
{
    const Band::Doubled b = band.doubled();
    const std::int64_t y = 2 * row + 1;
    return join(join(disc(b.ax, b.ay, b.radius, y), disc(b.bx, b.by, b.radius, y)), body(b, y));
}

}  // namespace yabane::testing
