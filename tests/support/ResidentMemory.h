#pragma once
// The resident memory of this process, for tests of what buffers cost.
#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace qvtest {

// Resident memory of the process, in bytes.
inline int64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * int64_t(sysconf(_SC_PAGESIZE));
}

}  // namespace qvtest
