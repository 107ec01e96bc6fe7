// Memory for large pixel buffers: zeros, alignment, what a buffer costs and that it is given
// back whole.
#include "cpu/PixelMemory.h"
#include "support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

using qvtest::residentBytes;

bool allZero(const unsigned char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// Every size comes as zeros, writable to its last byte; from one huge page on the buffer
// starts on a huge-page boundary. A released buffer's memory comes back as zeros.
TEST(PixelMemoryTest, GivesZerosOfEverySize)
{
    const size_t mib = size_t(1) << 20;
    for (const size_t bytes : {size_t(1), size_t(4095), size_t(100000), mib - 1, mib, 2 * mib - 1,
                               2 * mib, 2 * mib + 1, 33 * mib + 12345}) {
        SCOPED_TRACE(bytes);
        for (int round = 0; round < 2; ++round) {
            auto* p = static_cast<unsigned char*>(cpu::allocatePixelMemory(bytes));
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(allZero(p, bytes));
            if (bytes >= cpu::kHugePageBytes) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % cpu::kHugePageBytes, 0u);
            }
            std::memset(p, 0xA5, bytes);
            EXPECT_EQ(p[bytes - 1], 0xA5);
            cpu::releasePixelMemory(p, bytes);
        }
    }
    EXPECT_EQ(cpu::allocatePixelMemory(0), nullptr);
    cpu::releasePixelMemory(nullptr, 0);
}

// A written buffer costs its own length, not its length rounded up to huge pages, and nothing
// until written.
TEST(PixelMemoryTest, CostsNoMoreThanItsLength)
{
    const size_t bytes = cpu::kHugePageBytes + 100 * 1024;
    const int64_t before = residentBytes();
    auto* p = static_cast<unsigned char*>(cpu::allocatePixelMemory(bytes));
    EXPECT_LT(residentBytes() - before, 256 * 1024);
    std::memset(p, 1, bytes);
    const int64_t grown = residentBytes() - before;
    cpu::releasePixelMemory(p, bytes);
    EXPECT_GE(grown, int64_t(bytes) - 256 * 1024);
    EXPECT_LE(grown, int64_t(bytes) + 512 * 1024);
}

// Many large buffers made, filled and released leave the resident memory where it was; the
// bytes held in mappings count each buffer while it lives, small ones never.
TEST(PixelMemoryTest, ReleaseGivesEverythingBack)
{
    const size_t bytes = (size_t(32) << 20) + 4321;
    const size_t mapped = cpu::mappedPixelBytes();
    cpu::resetPeakMappedPixelBytes();
    void* small = cpu::allocatePixelMemory(cpu::kMappedPixelBytes - 1);
    EXPECT_EQ(cpu::mappedPixelBytes(), mapped);
    cpu::releasePixelMemory(small, cpu::kMappedPixelBytes - 1);
    const int64_t before = residentBytes();
    for (int i = 0; i < 40; ++i) {
        auto* p = static_cast<unsigned char*>(cpu::allocatePixelMemory(bytes));
        EXPECT_EQ(cpu::mappedPixelBytes(), mapped + bytes);
        std::memset(p, i + 1, bytes);
        cpu::releasePixelMemory(p, bytes);
    }
    EXPECT_LT(residentBytes() - before, int64_t(8) << 20);
    EXPECT_EQ(cpu::mappedPixelBytes(), mapped);
    EXPECT_EQ(cpu::peakMappedPixelBytes(), mapped + bytes);
}

// The vectors: a pixel vector value-initialises what it adds, a fill vector leaves a fresh
// buffer's zeros and writes nothing; both grow and copy like any vector.
TEST(PixelMemoryTest, VectorsOverTheMemory)
{
    const size_t n = size_t(3) << 20;
    cpu::FillVector<uint16_t> fill(n);
    EXPECT_TRUE(allZero(reinterpret_cast<const unsigned char*>(fill.data()), n * 2));
    fill[n - 1] = 7;
    fill.push_back(9);
    cpu::PixelVector<uint16_t> pixels(fill.begin(), fill.end());
    EXPECT_EQ(pixels.size(), n + 1);
    EXPECT_EQ(pixels[n - 1], 7);
    EXPECT_EQ(pixels[n], 9);
    pixels.clear();
    pixels.assign(n, 3);
    EXPECT_EQ(pixels[0] + pixels[n - 1], 6);
    pixels.resize(n + 5);
    EXPECT_EQ(pixels[n + 4], 0);
}

}  // namespace
