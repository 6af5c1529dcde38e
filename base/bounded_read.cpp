/*
 * Reads a stream in 64 KiB blocks and gives up at the first that passes the limit.
 */
#include "base/bounded_read.h"

namespace yabane {

std::optional<std::string> readAtMost(std::istream& in, std::size_t limit)
{
    std::string bytes;
    char buffer[65536];
    // A short last block fails read(), but gcount() still counts it.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, std::size_t(in.gcount()));
        if (bytes.size() > limit)
            return std::nullopt;
    }
    return bytes;
}

}  // namespace yabane
