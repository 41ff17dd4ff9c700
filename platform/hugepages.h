#pragma once
// Large buffers that are filled right after they are made: where the system hands out huge
// pages on request, they are backed by them, so filling a buffer of a hundred megabytes takes
// one page fault per 2 MB instead of one per 4 KB (on a virtual machine each fault is dear).
#include <cstddef>
#include <cstdint>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {

// Asks for huge pages for the whole 2 MB pages inside [data, data + bytes); a hint only.
inline void AdviseHugePages(const void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    if (bytes < 2 * kHuge) return;
    const uintptr_t begin = (uintptr_t(data) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t end = (uintptr_t(data) + bytes) & ~(kHuge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), size_t(end - begin), MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace platform
