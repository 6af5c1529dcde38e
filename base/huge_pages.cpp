/*
 * Advises the kernel about the whole 2 MiB pages inside a block.
 */
#include "base/huge_pages.h"

#include <cstdint>

#include <sys/mman.h>

namespace yabane {

void preferHugePages(const void* data, std::size_t bytes)
{
    constexpr std::uintptr_t kPage = std::uintptr_t{1} << 21;
    // The start rounds up and the end down: 3 MiB from address 1 MiB gives 2 to 4 MiB, one page.
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);  // advice: refused, nothing changes
}

}  // namespace yabane
