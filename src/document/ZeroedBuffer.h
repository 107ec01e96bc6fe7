#pragma once
// A buffer of plain pixels that starts out as zero without being filled: the system hands its
// memory out as zero pages, so the buffer costs resident memory only where it is written.
#include "cpu/PixelMemory.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class ZeroedBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "the buffer holds plain pixels");

public:
    ZeroedBuffer() = default;
    // n pixels, all zero.
    explicit ZeroedBuffer(std::size_t n) : data_(allocate(n)), size_(n) {}
    ~ZeroedBuffer() { release(data_, size_); }
    ZeroedBuffer(const ZeroedBuffer& other) : ZeroedBuffer() { assign(other.begin(), other.end()); }
    ZeroedBuffer& operator=(const ZeroedBuffer& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    ZeroedBuffer(ZeroedBuffer&& other) noexcept { swap(other); }
    ZeroedBuffer& operator=(ZeroedBuffer&& other) noexcept
    {
        ZeroedBuffer(std::move(other)).swap(*this);
        return *this;
    }
    void swap(ZeroedBuffer& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
    }

    // The pixels of [first, last), in a buffer of that size.
    template <class It>
    void assign(It first, It last)
    {
        const std::size_t n = std::size_t(std::distance(first, last));
        ZeroedBuffer fresh(n);
        std::copy(first, last, fresh.data_);
        swap(fresh);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }

private:
    static T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(cpu::allocatePixelMemory(n * sizeof(T)));
    }
    static void release(T* p, std::size_t n) noexcept { cpu::releasePixelMemory(p, n * sizeof(T)); }

    T* data_ = nullptr;
    std::size_t size_ = 0;
};
