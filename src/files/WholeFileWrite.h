#pragma once
// Writing a file whole or not at all. The bytes go to a temporary file in the target's folder:
// an unnamed one where the file system has them (a killed write then leaves nothing behind),
// otherwise a hidden one named after the target and its writer (files/TemporaryFiles.h). Only
// commit() puts it under the target's name, once every byte is written and on the disk; the
// folder is synced after the new name is in it. A failed or abandoned write leaves the old
// file as it was and nothing under the name; what a killed write left under a temporary name
// goes at the next write of the same name.
#include <cstdio>
#include <string>

class WholeFileWrite {
public:
    // What commit() does when a file already stands under the target's name.
    enum class Existing { Replace, Keep };
    // Whether a symbolic link under the target's name is followed (the file it names is
    // replaced) or refused (nothing is written).
    enum class Links { Follow, Refuse };
    // What stopped the write.
    enum class Failure {
        None,
        CannotCreate,  // the folder takes no temporary file
        NotRegular,    // a FIFO, device, folder (or a refused link) under the name
        ReadOnly,      // the file under the name is one the user may not write
        NameTaken,     // Existing::Keep and something stands under the name
        WriteFailed,   // a write, the flush, a sync or the rename failed
        DiskFull,      // a write or a sync failed for want of space (or quota)
    };

    explicit WholeFileWrite(std::string target, Existing existing = Existing::Replace,
                            Links links = Links::Follow);
    ~WholeFileWrite();  // removes the temporary file unless committed
    WholeFileWrite(const WholeFileWrite&) = delete;
    WholeFileWrite& operator=(const WholeFileWrite&) = delete;

    // Removes the temporary files of this name whose writer is gone, and creates the temporary
    // file. False, with failure() saying why, when the folder cannot take
    // it, when something other than a regular file stands under the target's name, when that
    // file is one the user may not write (no write permission for the user, or no write bit at
    // all, which the system would let root pass over), or, with Existing::Keep, when anything
    // at all stands under the name.
    bool open();

    // The temporary file as a stream of its own ("wb"); closed by commit() or discard().
    std::FILE* stream();
    // A descriptor of the temporary file for the caller to keep, for writers that write through
    // one (libtiff); the caller closes it before commit(). -1 when not open.
    int descriptor() const;

    // The caller's own write failed: notes why from `error` (errno) and gives up the write.
    // Always false.
    bool fail(int error);

    // Syncs the written file, puts it under the target's name and syncs the folder. With
    // Existing::Keep nothing that already stands under the name is replaced (failure NameTaken,
    // errno EEXIST), also where the file system has no hard links. False, with the temporary
    // file removed and the old file as it was, when the stream could not be flushed, the file
    // not synced or not put in place. False too when the folder could not be synced after the
    // new file took the name: the new file stays, but may not outlast a crash.
    bool commit();

    // Gives up the write: the temporary file goes, the target is untouched.
    void discard();

    Failure failure() const { return m_failure; }

private:
    bool refuse(Failure failure, int error);
    bool openTemporary(const std::string& folder);
    bool openNamed();
    bool closeStream();
    bool commitUnnamed();
    bool commitCopy();
    bool commitNamed();

    std::string m_strTarget;
    std::string m_strTemporary;  // empty for an unnamed temporary file
    Existing m_existing;
    Links m_links;
    Failure m_failure = Failure::None;
    int m_nFd = -1;
    std::FILE* m_pStream = nullptr;
    unsigned m_nMode = 0666;
    bool m_bTargetExists = false;
    bool m_bOpen = false;
};

// Writes `size` bytes to `path` whole or not at all; false when any step failed.
bool writeWholeFile(const std::string& path, const void* data, std::size_t size,
                    WholeFileWrite::Links links = WholeFileWrite::Links::Follow);
