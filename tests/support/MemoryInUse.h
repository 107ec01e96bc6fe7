#pragma once
// The memory the process holds in allocations, for tests that a long run stays flat: every block
// the allocator hands out, however it placed it, and the pixel memory the program maps itself.
#include "cpu/PixelMemory.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define QV_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_HEAP_FROM_SANITIZER 1
#endif
#endif
#ifdef QV_HEAP_FROM_SANITIZER
// The sanitizer's allocator keeps the heap, large blocks included; it reports the bytes in use.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace qvtest {

// Bytes of heap in use: blocks within the allocator's arenas and the large blocks it maps
// apart, which the arenas' own figure leaves out.
inline size_t heapBytesInUse()
{
#ifdef QV_HEAP_FROM_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Everything allocated now: the heap and the pixel buffers mapped on their own.
inline size_t memoryInUse() { return heapBytesInUse() + cpu::mappedPixelBytes(); }

}  // namespace qvtest
