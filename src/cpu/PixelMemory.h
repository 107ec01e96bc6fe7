#pragma once
// Memory for large pixel buffers. Every fresh 4 KB page costs a fault when first written, which
// for an image of tens of megabytes costs more than reading it; large buffers are therefore
// mapped on their own, 2 MB-aligned, with their whole 2 MB parts advised for huge pages, and
// given back whole when released. Small buffers come from the heap, so that a small image never
// costs a whole huge page.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace cpu {

// Buffers from this size on are mappings of their own.
inline constexpr std::size_t kMappedPixelBytes = std::size_t(1) << 20;
// The huge page: mappings are aligned to it and advised in whole units of it.
inline constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

// `bytes` bytes of zeros (nullptr for 0); throws std::bad_alloc when there is no room.
void* allocatePixelMemory(std::size_t bytes);
// Gives back memory of allocatePixelMemory; `bytes` as allocated.
void releasePixelMemory(void* p, std::size_t bytes) noexcept;

// Bytes of buffers held in mappings of their own now, and the most held at once since the last
// reset (to the bytes held then).
std::size_t mappedPixelBytes() noexcept;
std::size_t peakMappedPixelBytes() noexcept;
void resetPeakMappedPixelBytes() noexcept;

// A standard allocator over that memory.
template <class T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(allocatePixelMemory(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { releasePixelMemory(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PixelAllocator<U>&) const noexcept { return true; }
};

// The same memory for buffers a reader fills whole: a default-constructed element is left as
// it is (zero in a fresh buffer), so a large image is written once, not cleared first.
template <class T>
struct FillAllocator : PixelAllocator<T> {
    FillAllocator() = default;
    template <class U>
    FillAllocator(const FillAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

template <class T>
using PixelVector = std::vector<T, PixelAllocator<T>>;
template <class T>
using FillVector = std::vector<T, FillAllocator<T>>;

}  // namespace cpu
