#pragma once
// File-system faults of the file layer in force while an object of this class stands.
#include "files/FileSystemFaults.h"

namespace qvtest {

class ScopedFileSystemFaults {
public:
    explicit ScopedFileSystemFaults(const files::FileSystemFaults& faults)
        : m_old(files::fileSystemFaults())
    {
        files::fileSystemFaults() = faults;
    }
    ~ScopedFileSystemFaults() { files::fileSystemFaults() = m_old; }
    ScopedFileSystemFaults(const ScopedFileSystemFaults&) = delete;
    ScopedFileSystemFaults& operator=(const ScopedFileSystemFaults&) = delete;

private:
    files::FileSystemFaults m_old;
};

}  // namespace qvtest
