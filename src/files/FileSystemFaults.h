#pragma once
// Faults of the file system that tests cannot make for real on the machine they run on. A
// value of 0 leaves the call alone; any other is the errno the call fails with.
#include <string>

namespace files {

// The steps by which a written file is made durable and put under its name.
enum class FileStep {
    SyncData,    // the written file's bytes are on the disk (fsync)
    Link,        // the file got a name: the target's or a temporary one
    Rename,      // a named file was renamed to the target
    SyncFolder,  // the folder holding the new name is on the disk (fsync)
};

struct FileSystemFaults {
    int hardLink = 0;         // link() refused, and no unnamed temporary files (FAT, exFAT)
    int renameNoReplace = 0;  // renameat2() with RENAME_NOREPLACE refused (many network shares)
    int commit = 0;           // the last close of a written file fails (a disk full at the end)
    int unnamedLink = 0;      // link() refused, though unnamed temporary files are made
    // Called when a written file has its temporary name and is about to be renamed over the
    // target: a test stops the writer there.
    void (*beforeRename)() = nullptr;
    int syncData = 0;    // the written file's bytes cannot be made durable (EIO, ENOSPC)
    int syncFolder = 0;  // the folder cannot be made durable once the name is in it
    // Told of every step that succeeded: the file's descriptor for SyncData (its name, or empty
    // while it has none), the new name for Link and Rename, the folder for SyncFolder.
    void (*step)(FileStep step, const std::string& path, int fd) = nullptr;
};

// The faults in force, for the whole process.
FileSystemFaults& fileSystemFaults();

}  // namespace files
