#pragma once

// Memory that a large analysis fills at once (a million trials read, a table of a million rows)
// asked of the system in its 2 MiB pages where it has them: one page fault where there were 512,
// and fewer misses of the processor's address cache. Only the whole 2 MiB pages inside the block
// are asked for, so a small block is left as it is; the request is advice, and where the system
// does not take it (huge pages turned off, another system) the memory is the same, only slower to
// fill. Call it after the block is made and before it is filled.

#include <cstddef>

namespace yabane {

void preferHugePages(const void* data, std::size_t bytes);

}  // namespace yabane
