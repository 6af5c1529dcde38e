#pragma once

// The one write loop: all of a file's bytes to an open descriptor, however the system splits the
// writes.
//
// An interrupted write (EINTR) is tried again; a short write goes on from where it stopped; a write
// that reports no byte written fails with EIO, any other failure with its own errno.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include <sys/types.h>

namespace yabane {

// Writes to an open descriptor as ::write does (count written, or -1 with errno). The default is
// ::write; tests hand in one that fails part way.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// A file's bytes in pieces, written one after another (a header and the rows of an image, with no
// copy made to join them).
using FilePieces = std::span<const std::span<const std::uint8_t>>;

// Writes the pieces in order; false with errno set when a write fails. Without a function, with
// ::writev in as few system calls as the system allows; with one, piece by piece through it.
bool writeAll(int fd, FilePieces pieces, const WriteFunction& write = {});

// SIGPIPE (the reader of a pipe is gone) and SIGXFSZ (a file would pass the file-size limit) end a
// process in the middle of a write; ignored, they are the write errors EPIPE and EFBIG, which every
// write reports with its cause and the files already written keep. Programs call it once at start.
void ignoreWriteSignals();

}  // namespace yabane
