#pragma once
// A shortage of memory that tests cannot make for real on the machine they run on.
#include <cstddef>

namespace cpu {

struct PixelMemoryFaults {
    // 0 leaves allocations alone; else allocatePixelMemory refuses every buffer of at least this
    // many bytes, as when the system has no room for it.
    std::size_t refuseFrom = 0;
};

// The faults in force, for the whole process.
PixelMemoryFaults& pixelMemoryFaults();

}  // namespace cpu
