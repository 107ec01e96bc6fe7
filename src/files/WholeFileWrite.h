#pragma once
// Writing a file whole or not at all. The bytes go to a temporary file in the target's folder;
// only commit() puts it under the target's name, by one rename, once every byte is written.
// A failed, abandoned or killed write leaves the old file as it was and nothing under the name.
#include <cstdio>
#include <string>

class WholeFileWrite {
public:
    // What commit() does when a file already stands under the target's name.
    enum class Existing { Replace, Keep };

    explicit WholeFileWrite(std::string target);
    ~WholeFileWrite();  // removes the temporary file unless committed
    WholeFileWrite(const WholeFileWrite&) = delete;
    WholeFileWrite& operator=(const WholeFileWrite&) = delete;

    // Creates the temporary file. False when the folder cannot take it or something other than
    // a regular file (a FIFO, a device, a folder) stands under the target's name.
    bool open();

    // The temporary file, for writers that open a file by name themselves; they write it whole
    // and close it before commit().
    const std::string& temporaryPath() const { return m_strTemporary; }
    const std::string& targetPath() const { return m_strTarget; }

    // The temporary file as a stream of its own ("wb"); closed by commit() or discard().
    std::FILE* stream();

    // Puts the written file under the target's name. With Existing::Keep a file already there is
    // left alone and commit() fails (errno EEXIST). False, with the temporary file removed, when
    // the stream could not be flushed or the rename failed.
    bool commit(Existing existing = Existing::Replace);

    // Gives up the write: the temporary file goes, the target is untouched.
    void discard();

private:
    bool closeStream();

    std::string m_strTarget;
    std::string m_strTemporary;
    int m_nFd = -1;
    std::FILE* m_pStream = nullptr;
    unsigned m_nMode = 0666;
    bool m_bOpen = false;
};

// Writes `size` bytes to `path` whole or not at all; false when any step failed.
bool writeWholeFile(const std::string& path, const void* data, std::size_t size);
