/*
 * Hands out pixel buffers from two sources chosen by size. Below kMappedPixelBytes they come from
 * calloc; from that size on they come from an anonymous mapping of whole 4 KB pages, which the
 * kernel supplies zeroed. Buffers of at least one huge page are over-reserved, trimmed to a
 * huge-page-aligned start and advised for huge pages. Only mapped buffers count in g_mapped and
 * g_peak. releasePixelMemory must get the allocated byte count, because that count picks the free
 * path and the mapping length.
 */
#include "cpu/PixelMemory.h"

#include "cpu/PixelMemoryFaults.h"

#include <sys/mman.h>

#include <atomic>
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

std::atomic<std::size_t> g_mapped{0};
std::atomic<std::size_t> g_peak{0};

void noteMapped(std::size_t bytes)
{
    // fetch_add returns the old total; adding bytes gives the total that includes this buffer.
    const std::size_t now = g_mapped.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak with the stored value, so the loop ends once the stored peak
    // is at least now, whichever thread raised it.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void* mapOrThrow(std::size_t length)
{
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return p;
}

}  // namespace

PixelMemoryFaults& pixelMemoryFaults()
{
    static PixelMemoryFaults faults;
    return faults;
}

void* allocatePixelMemory(std::size_t bytes)
{
    if (bytes == 0)
        return nullptr;
    if (const std::size_t refused = pixelMemoryFaults().refuseFrom; refused != 0 && bytes >= refused)
        throw std::bad_alloc();
    if (bytes < kMappedPixelBytes) {
        void* p = std::calloc(bytes, 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    // Keeps the rounded length plus the extra huge page reserved below within PTRDIFF_MAX.
    if (bytes > std::size_t(PTRDIFF_MAX) - 2 * kHugePageBytes)
        throw std::bad_alloc();
    const std::size_t length = mappedLength(bytes);
    if (bytes < kHugePageBytes) {
        void* p = mapOrThrow(length);
        noteMapped(bytes);
        return p;
    }
    // One huge page more than needed, then the unaligned head and the tail given back.
    const std::size_t reserved = length + kHugePageBytes;
    void* raw = mapOrThrow(reserved);
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
    // Example: a mapping at 0x7f0000101000 rounds up to 0x7f0000200000, and the 0xff000 bytes
    // before it are unmapped.
    const std::uintptr_t aligned = roundUp(start, kHugePageBytes);
    if (aligned > start)
        munmap(raw, aligned - start);
    const std::uintptr_t end = start + reserved;
    if (end > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    // Only whole huge pages: the tail stays in small pages, so a buffer never costs more than
    // its own length. Without huge pages the advice changes nothing.
    void* p = reinterpret_cast<void*>(aligned);
    // For a 5 MB buffer, 4 MB are advised and the last 1 MB stays in small pages.
    madvise(p, bytes / kHugePageBytes * kHugePageBytes, MADV_HUGEPAGE);
    noteMapped(bytes);
    return p;
}

void releasePixelMemory(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    // The same size test as in allocation picks free or munmap; the mapped total drops only when
    // munmap succeeds.
    if (bytes < kMappedPixelBytes)
        std::free(p);
    else if (munmap(p, mappedLength(bytes)) == 0)
        g_mapped.fetch_sub(bytes, std::memory_order_relaxed);
}

std::size_t mappedPixelBytes() noexcept { return g_mapped.load(std::memory_order_relaxed); }
std::size_t peakMappedPixelBytes() noexcept { return g_peak.load(std::memory_order_relaxed); }
void resetPeakMappedPixelBytes() noexcept { g_peak.store(mappedPixelBytes(), std::memory_order_relaxed); }

}  // namespace cpu
