#pragma once
// Pixel-memory faults in force while an object of this class stands.
#include "cpu/PixelMemoryFaults.h"

namespace qvtest {

class ScopedPixelMemoryFaults {
public:
    explicit ScopedPixelMemoryFaults(const cpu::PixelMemoryFaults& faults)
        : m_old(cpu::pixelMemoryFaults())
    {
        cpu::pixelMemoryFaults() = faults;
    }
    ~ScopedPixelMemoryFaults() { cpu::pixelMemoryFaults() = m_old; }
    ScopedPixelMemoryFaults(const ScopedPixelMemoryFaults&) = delete;
    ScopedPixelMemoryFaults& operator=(const ScopedPixelMemoryFaults&) = delete;

private:
    cpu::PixelMemoryFaults m_old;
};

}  // namespace qvtest
