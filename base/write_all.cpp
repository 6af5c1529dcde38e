#include "base/write_all.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include <csignal>

#include <sys/uio.h>
#include <unistd.h>

namespace yabane {
namespace {

// Whether a write that returned n made progress: an interrupted one is retried as having written
// nothing; one that wrote nothing fails with EIO, like any failed write with its errno.
bool progressed(ssize_t& n)
{
    if (n < 0 && errno == EINTR) {
        n = 0;
        return true;
    }
    if (n == 0)
        errno = EIO;
    return n > 0;
}

// All of one piece through the function given.
bool writeThrough(int fd, std::span<const std::uint8_t> bytes, const WriteFunction& write)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (!progressed(n))
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool writeAll(int fd, FilePieces pieces, const WriteFunction& write)
{
    if (write) {
        for (const auto& piece : pieces)
            if (!writeThrough(fd, piece, write))
                return false;
        return true;
    }
    std::vector<iovec> vectors;
    vectors.reserve(pieces.size());
    for (const auto& piece : pieces)
        if (!piece.empty())
            vectors.push_back({const_cast<std::uint8_t*>(piece.data()), piece.size()});
    std::size_t next = 0;  // the first vector not yet written completely
    while (next < vectors.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(vectors.size() - next, IOV_MAX));
        ssize_t n = ::writev(fd, vectors.data() + next, count);
        if (!progressed(n))
            return false;
        // Skip what was written, part of a vector included.
        while (n > 0 && next < vectors.size()) {
            iovec& v = vectors[next];
            const auto taken = std::min(static_cast<std::size_t>(n), v.iov_len);
            v.iov_base = static_cast<std::uint8_t*>(v.iov_base) + taken;
            v.iov_len -= taken;
            n -= static_cast<ssize_t>(taken);
            if (v.iov_len == 0)
                ++next;
        }
    }
    return true;
}

void ignoreWriteSignals()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace yabane
