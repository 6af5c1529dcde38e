/*
 * Keeps a sorted vector of name and text pairs as a small map, where writing and reading share one
 * binary search.
 */
#include "results/method_cells.h"

#include <algorithm>

#include "results/decimal.h"

namespace yabane {
namespace {

template <class Cells>
auto placeOf(Cells& cells, std::string_view column)
{
    // May give the end or another column's cell, so callers check both before using it.
    return std::lower_bound(cells.begin(), cells.end(), column,
                            [](const auto& cell, std::string_view name) { return cell.first < name; });
}

}  // namespace

void MethodCells::set(std::string_view column, std::string value)
{
    const auto at = placeOf(cells_, column);
    const bool held = at != cells_.end() && at->first == column;
    if (value.empty()) {
        if (held)
            cells_.erase(at);
    } else if (held) {
        at->second = std::move(value);
    } else {
        // Inserting at the search position keeps the order: with "a" and "c" held, "b" goes before
        // "c".
        cells_.emplace(at, std::string(column), std::move(value));
    }
}

const std::string& MethodCells::operator[](std::string_view column) const
{
    // Static, so the reference returned for an absent column outlives the call.
    static const std::string none;
    const auto at = placeOf(cells_, column);
    return at != cells_.end() && at->first == column ? at->second : none;
}

std::optional<double> MethodCells::decimal(std::string_view column) const
{
    return readDecimal((*this)[column]);
}

}  // namespace yabane
