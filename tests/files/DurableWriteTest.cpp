// Whole-file writes are durable: the written bytes are synced before any name leads to them and
// the folder after the name is in it, on every way a write takes; a sync that fails fails the
// write and, before the rename, keeps the old file.
#include "files/WholeFileWrite.h"
#include "FolderFixture.h"
#include "support/FileStepLog.h"

#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Failure = WholeFileWrite::Failure;
using Existing = WholeFileWrite::Existing;
using Words = std::vector<std::string>;

class DurableWrite : public FolderFixture {
protected:
    static bool write(WholeFileWrite& w, const std::string& text)
    {
        if (!w.open())
            return false;
        std::FILE* f = w.stream();
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size())
            return w.fail(errno);
        return w.commit();
    }
};

// The file systems of the file layer (as in WholeFileWriteFaultsTest).
struct FileSystem {
    const char* name;
    files::FileSystemFaults faults;
};
const FileSystem kHardLinks{"hard links", {}};
const FileSystem kNoHardLinks{"no hard links", {EPERM, 0, 0}};
const FileSystem kNoExclusiveRename{"no hard links, no exclusive rename", {EPERM, EINVAL, 0}};
const FileSystem kUnlinkable{"unnamed files, no hard links", {0, 0, 0, EPERM}};

enum class Write { New, Over, Keep };
const char* const kWriteNames[] = {"a new file", "over the old file", "kept, never replacing"};

TEST_F(DurableWrite, EveryWaySyncsTheBytesBeforeTheNameAndTheFolderAfterIt)
{
    struct Case {
        const FileSystem& fs;
        Write write;
        Words steps;
    };
    const Words unnamedStraight = {"sync unnamed", "link target", "sync folder"};
    const Words named = {"sync temporary", "rename target", "sync folder"};
    // The unnamed file cannot be named: its bytes are copied into a named one, synced in turn.
    const Words copied = {"sync unnamed", "sync temporary", "rename target", "sync folder"};
    const Case cases[] = {
        {kHardLinks, Write::New, unnamedStraight},
        {kHardLinks, Write::Over, {"sync unnamed", "link temporary", "rename target", "sync folder"}},
        {kHardLinks, Write::Keep, unnamedStraight},
        {kNoHardLinks, Write::New, named},
        {kNoHardLinks, Write::Over, named},
        {kNoHardLinks, Write::Keep, named},
        {kNoExclusiveRename, Write::Over, named},
        {kNoExclusiveRename, Write::Keep, named},
        {kUnlinkable, Write::New, copied},
        {kUnlinkable, Write::Over, copied},
        {kUnlinkable, Write::Keep, copied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fs.name) + ", " + kWriteNames[int(c.write)]);
        const std::string target = path("image.img");
        ::unlink(target.c_str());
        if (c.write == Write::Over)
            put(target, "the old image");
        const std::string text(100000, 'n');
        qvtest::FileStepLog log(c.fs.faults);
        WholeFileWrite w(target, c.write == Write::Keep ? Existing::Keep : Existing::Replace);
        ASSERT_TRUE(write(w, text)) << errno;
        EXPECT_EQ(log.described(target), c.steps);
        // What was synced last is the file now under the name, with every byte.
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        const qvtest::FileStepEntry* synced = log.lastSync();
        ASSERT_NE(synced, nullptr);
        EXPECT_EQ(synced->inode, st.st_ino);
        EXPECT_EQ(synced->size, static_cast<long long>(text.size()));
        EXPECT_EQ(contents(target), text);
        EXPECT_EQ(entries(), QStringList{"image.img"});
    }
}

// A link to a file in another folder: the file it names is replaced, and that file's folder is
// the one synced.
TEST_F(DurableWrite, TheFolderSyncedIsTheOneOfTheFileReplacedThroughALink)
{
    ASSERT_EQ(::mkdir(path("images").c_str(), 0700), 0);
    const std::string real = path("images/image.img");
    put(real, "the old image");
    ASSERT_EQ(::symlink(real.c_str(), path("link.img").c_str()), 0);
    qvtest::FileStepLog log;
    ASSERT_TRUE(writeWholeFile(path("link.img"), "new", 3));
    EXPECT_EQ(log.described(real),
              (Words{"sync unnamed", "link temporary", "rename target", "sync folder"}));
    EXPECT_EQ(contents(real), "new");
}

TEST_F(DurableWrite, AFailedSyncFailsTheWrite)
{
    enum class Sync { Data, Folder };
    struct Case {
        Sync sync;
        int error;
        Failure failure;  // Failure::None: the write succeeds
    };
    const Case cases[] = {
        {Sync::Data, EIO, Failure::WriteFailed},
        {Sync::Data, ENOSPC, Failure::DiskFull},
        {Sync::Data, EDQUOT, Failure::DiskFull},
        {Sync::Folder, EIO, Failure::WriteFailed},
        {Sync::Folder, ENOSPC, Failure::DiskFull},
        // A file system that offers no folder sync has nothing more to make durable.
        {Sync::Folder, EINVAL, Failure::None},
    };
    for (const FileSystem& fs : {kHardLinks, kNoHardLinks, kNoExclusiveRename, kUnlinkable}) {
        for (const Write how : {Write::Over, Write::Keep}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(fs.name) + ", " + kWriteNames[int(how)] + ", " +
                             (c.sync == Sync::Data ? "data " : "folder ") + std::to_string(c.error));
                const std::string target = path("image.img");
                ::unlink(target.c_str());
                if (how == Write::Over)
                    put(target, "the old image");
                files::FileSystemFaults faults = fs.faults;
                (c.sync == Sync::Data ? faults.syncData : faults.syncFolder) = c.error;
                qvtest::FileStepLog log(faults);
                WholeFileWrite w(target, how == Write::Keep ? Existing::Keep : Existing::Replace);
                EXPECT_EQ(write(w, "the new image"), c.failure == Failure::None);
                EXPECT_EQ(w.failure(), c.failure);
                if (c.sync == Sync::Data) {
                    // Nothing took a name: the old file stands as it was, or nothing at all.
                    EXPECT_EQ(log.described(target), Words{});
                    if (how == Write::Over) {
                        EXPECT_EQ(contents(target), "the old image");
                        EXPECT_EQ(entries(), QStringList{"image.img"});
                    } else {
                        EXPECT_EQ(entries(), QStringList{});
                    }
                } else {
                    // Past the rename the new file is under the name, whether or not the folder
                    // could be synced.
                    EXPECT_EQ(contents(target), "the new image");
                    EXPECT_EQ(entries(), QStringList{"image.img"});
                }
            }
        }
    }
}

// A folder the user may write but not read (a drop box) cannot be opened to be synced: the
// write stands, its bytes synced, the folder left to the system.
TEST_F(DurableWrite, AFolderTheUserMayNotReadTakesTheWrite)
{
    const std::string box = path("box");
    ASSERT_EQ(::mkdir(box.c_str(), 0700), 0);
    const bool root = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    if (root) {
        ASSERT_EQ(::chown(box.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chmod(box.c_str(), 0300), 0);
    ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0711), 0);
    const std::string target = box + "/image.img";
    // Root reads every folder: the write is made by a child that is not root.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                     ::setresuid(kNobody, kNobody, kNobody) != 0))
            ::_exit(3);
        qvtest::FileStepLog log;
        if (!writeWholeFile(target, "dropped", 7))
            ::_exit(1);
        const std::vector<std::string> steps = log.described(target);
        ::_exit(steps == std::vector<std::string>{"sync unnamed", "link target"} ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not written, 2: other steps, 3: could not leave root";
    ASSERT_EQ(::chmod(box.c_str(), 0700), 0);
    EXPECT_EQ(contents(target), "dropped");
}

}  // namespace
