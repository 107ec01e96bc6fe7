#pragma once
// Faults of the file system that tests cannot make for real on the machine they run on. A
// value of 0 leaves the call alone; any other is the errno the call fails with.
namespace files {

struct FileSystemFaults {
    int hardLink = 0;         // link() refused, and no unnamed temporary files (FAT, exFAT)
    int renameNoReplace = 0;  // renameat2() with RENAME_NOREPLACE refused (many network shares)
    int commit = 0;           // the last close of a written file fails (a disk full at the end)
    int unnamedLink = 0;      // link() refused, though unnamed temporary files are made
    // Called when a written file has its temporary name and is about to be renamed over the
    // target: a test stops the writer there.
    void (*beforeRename)() = nullptr;
};

// The faults in force, for the whole process.
FileSystemFaults& fileSystemFaults();

}  // namespace files
