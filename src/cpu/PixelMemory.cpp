#include "cpu/PixelMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace cpu {

namespace {

constexpr std::size_t kSmallPageBytes = 4096;

std::size_t roundUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// The length of the mapping of a buffer: whole small pages.
std::size_t mappedLength(std::size_t bytes) { return roundUp(bytes, kSmallPageBytes); }

}  // namespace

void* allocatePixelMemory(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    if (bytes < kMappedPixelBytes) {
        void* p = std::calloc(bytes, 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    if (bytes > std::size_t(PTRDIFF_MAX) - 2 * kHugePageBytes)
        throw std::bad_alloc();
    const std::size_t length = mappedLength(bytes);
    if (bytes < kHugePageBytes) {
        void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return p;
    }
    // One huge page more than needed, then the unaligned head and the tail given back.
    const std::size_t reserved = length + kHugePageBytes;
    void* raw = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = roundUp(start, kHugePageBytes);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t end = start + reserved;
    if (end > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    // Only whole huge pages: the tail stays in small pages, so a buffer never costs more than
    // its own length. Without huge pages the advice changes nothing.
    void* p = reinterpret_cast<void*>(aligned);
    madvise(p, bytes / kHugePageBytes * kHugePageBytes, MADV_HUGEPAGE);
    return p;
}

void releasePixelMemory(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes < kMappedPixelBytes)
        std::free(p);
    else
        munmap(p, mappedLength(bytes));
}

}  // namespace cpu
