#pragma once

// A file read whole, but never more than a limit: a device or pipe without end (/dev/zero) or a
// file far larger than any plan or text is refused rather than read until memory runs out.

#include <cstddef>
#include <istream>
#include <optional>
#include <string>

namespace yabane {

// The stream's bytes to its end when they are at most `limit`; none when there are more.
std::optional<std::string> readAtMost(std::istream& in, std::size_t limit);

}  // namespace yabane
