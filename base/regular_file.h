#pragma once

// What a path names when it is not a regular file, in one table. A file that is only read (a plan,
// a text, a form, a results or participants file given to read) is refused for what it is before
// it is opened: a pipe would keep its reader waiting for a writer that may never come, a device may
// have no end, a folder holds no text.

#include <optional>
#include <string>

#include <sys/types.h>

#include "base/language.h"

namespace yabane {

// {"フォルダー", "a folder"}, {"名前付きパイプ（FIFO）", "a named pipe (FIFO)"}, a character or block
// device, a socket, else "not a regular file".
Words fileKindOf(mode_t mode);

// What the path names when it is not a regular file (a link followed); none for a regular file or
// a path that names nothing (its opening says so).
std::optional<Words> notAFile(const std::string& path);

}  // namespace yabane
