#include "memory.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform {

void AdviseLargePages(void* data, size_t size) {
    constexpr uintptr_t kLarge = uintptr_t(2) << 20;
    // Only whole large pages inside the buffer: the bytes around it belong to others.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kLarge - 1);
    if (end <= begin) return;
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace platform
