#pragma once
// The steps by which the file layer makes a write durable and puts it under its name, logged
// while an object of this class stands (files::FileSystemFaults::step), with the faults given.
#include "files/FileSystemFaults.h"
#include "files/PathParts.h"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace qvtest {

struct FileStepEntry {
    files::FileStep step;
    std::string path;      // the name, the folder, or empty for a file synced while unnamed
    long long size = -1;   // SyncData: the file's length when it was synced
    ino_t inode = 0;       // SyncData: the file synced
};

class FileStepLog {
public:
    explicit FileStepLog(files::FileSystemFaults faults = {}) : m_old(files::fileSystemFaults())
    {
        faults.step = &record;
        files::fileSystemFaults() = faults;
        entries().clear();
    }
    ~FileStepLog()
    {
        files::fileSystemFaults() = m_old;
        entries().clear();
    }
    FileStepLog(const FileStepLog&) = delete;
    FileStepLog& operator=(const FileStepLog&) = delete;

    const std::vector<FileStepEntry>& steps() const { return entries(); }
    void clear() { entries().clear(); }

    // The steps in words, for a write of `target`: "sync unnamed", "sync temporary",
    // "link target", "link temporary", "rename target", "rename temporary", "sync folder" (the
    // target's folder); any other path is given as it is.
    std::vector<std::string> described(const std::string& target) const
    {
        std::vector<std::string> words;
        auto named = [&](const std::string& path) {
            if (path == target)
                return std::string("target");
            if (files::folderOf(path) == files::folderOf(target) &&
                files::nameOf(path).rfind(".", 0) == 0)
                return std::string("temporary");
            return path;
        };
        for (const FileStepEntry& e : entries()) {
            switch (e.step) {
            case files::FileStep::SyncData:
                words.push_back("sync " + (e.path.empty() ? std::string("unnamed") : named(e.path)));
                break;
            case files::FileStep::Link:
                words.push_back("link " + named(e.path));
                break;
            case files::FileStep::Rename:
                words.push_back("rename " + named(e.path));
                break;
            case files::FileStep::SyncFolder:
                words.push_back(e.path == files::folderOf(target) ? std::string("sync folder")
                                                                  : "sync folder " + e.path);
                break;
            }
        }
        return words;
    }

    // The last file synced, or nothing.
    const FileStepEntry* lastSync() const
    {
        const FileStepEntry* last = nullptr;
        for (const FileStepEntry& e : entries())
            if (e.step == files::FileStep::SyncData)
                last = &e;
        return last;
    }

    // The names the logged writes put their files under, in order, each of which took its
    // name after its bytes were synced and had its folder synced after; "out of order at step
    // N" where a write did otherwise. Steps to temporary names (".saving-") are passed over.
    std::vector<std::string> placedInOrder() const
    {
        std::vector<std::string> placed;
        bool synced = false;
        std::string pending;
        for (size_t i = 0; i < entries().size(); ++i) {
            const FileStepEntry& e = entries()[i];
            bool inOrder = true;
            switch (e.step) {
            case files::FileStep::SyncData:
                inOrder = pending.empty();
                synced = true;
                break;
            case files::FileStep::Link:
            case files::FileStep::Rename:
                if (e.path.find(".saving-") != std::string::npos)
                    break;
                inOrder = synced && pending.empty();
                pending = e.path;
                break;
            case files::FileStep::SyncFolder:
                inOrder = !pending.empty() && files::folderOf(pending) == e.path;
                placed.push_back(pending);
                pending.clear();
                synced = false;
                break;
            }
            if (!inOrder)
                placed.push_back("out of order at step " + std::to_string(i));
        }
        if (!pending.empty())
            placed.push_back(pending + " without its folder synced");
        return placed;
    }

private:
    static std::vector<FileStepEntry>& entries()
    {
        static std::vector<FileStepEntry> log;
        return log;
    }
    static void record(files::FileStep step, const std::string& path, int fd)
    {
        FileStepEntry e{step, path};
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            e.size = static_cast<long long>(st.st_size);
            e.inode = st.st_ino;
        }
        entries().push_back(e);
    }

    files::FileSystemFaults m_old;
};

}  // namespace qvtest
