// Backing pages ahead of their first write with madvise.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "engine/platform/platform.h"

namespace engine::platform {

void backMemory(void* begin, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t from = reinterpret_cast<uintptr_t>(begin) & ~(page - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(begin) + bytes;
    // On older kernels madvise refuses and the pages fault in as before.
    if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
#endif
}

}  // namespace engine::platform
