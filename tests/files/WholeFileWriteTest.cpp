// Whole-file writes: the old file stays until the new one is whole, and nothing is left behind.
#include "files/WholeFileWrite.h"
#include "FolderFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class WholeFileWriteTest : public FolderFixture {};

// The bytes are flushed out of the stdio buffer before the check, so the target still reading "old
// bytes" shows that writes land in another file until commit().
TEST_F(WholeFileWriteTest, OldFileStaysUntilCommit)
{
    const std::string target = path("image.tif");
    put(target, "old bytes");
    WholeFileWrite write(target);
    ASSERT_TRUE(write.open());
    std::fputs("new bytes, longer", write.stream());
    std::fflush(write.stream());
    EXPECT_EQ(contents(target), "old bytes");
    ASSERT_TRUE(write.commit());
    EXPECT_EQ(contents(target), "new bytes, longer");
    // After commit() the folder holds the target alone, so whatever file took the new bytes is
    // gone by then.
    EXPECT_EQ(entries(), QStringList{"image.tif"});
}

TEST_F(WholeFileWriteTest, AbandonedWriteLeavesOldFileAndNoPartialFile)
{
    const std::string old = path("old.img");
    put(old, std::string(1000, 'a'));
    {
        // The object goes out of scope without commit(): the 1000 'a' bytes must survive
        // untouched, with none of the 500 'b' bytes in them.
        WholeFileWrite write(old);
        ASSERT_TRUE(write.open());
        std::fwrite(std::string(500, 'b').data(), 1, 500, write.stream());
        // A writer that fails half-way returns without commit().
    }
    EXPECT_EQ(contents(old), std::string(1000, 'a'));
    {
        WholeFileWrite write(path("new.img"));
        ASSERT_TRUE(write.open());
        std::fwrite("half", 1, 4, write.stream());
        // discard() on a name that did not exist leaves no file under it, and the folder check
        // below finds no partial file from either block.
        write.discard();
    }
    EXPECT_EQ(entries(), QStringList{"old.img"});
}

TEST_F(WholeFileWriteTest, KeepNeverReplacesAFileThatIsThere)
{
    const std::string target = path("zDrkA000.img");
    put(target, "first instance");
    // With Existing::Keep, open() refuses a name that is already taken, reports Failure::NameTaken
    // and leaves errno at EEXIST, which is read straight after open() with nothing in between to
    // change it.
    WholeFileWrite write(target, WholeFileWrite::Existing::Keep);
    EXPECT_FALSE(write.open());
    EXPECT_EQ(write.failure(), WholeFileWrite::Failure::NameTaken);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(contents(target), "first instance");
    EXPECT_EQ(entries(), QStringList{"zDrkA000.img"});

    // Keep only refuses names in use: a free name opens and commits as usual.
    WholeFileWrite fresh(path("zDrkA001.img"), WholeFileWrite::Existing::Keep);
    ASSERT_TRUE(fresh.open());
    std::fputs("second instance", fresh.stream());
    EXPECT_TRUE(fresh.commit());
    EXPECT_EQ(contents(path("zDrkA001.img")), "second instance");
}

TEST_F(WholeFileWriteTest, DescriptorWritersAndModesAndLinks)
{
    // A writer that writes through a descriptor of its own (as libtiff does).
    const std::string target = path("kept.tif");
    put(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const std::string link = path("link.tif");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // The write goes through a symlink; commit() must replace the file the link points to, keep
    // the link a link and keep the 0640 mode set above.
    WholeFileWrite write(link);
    ASSERT_TRUE(write.open());
    {
        // descriptor() hands out a raw file descriptor; the test writes through it and closes it
        // itself before commit().
        const int fd = write.descriptor();
        ASSERT_GE(fd, 0);
        const std::string text = "written through a descriptor";
        ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
        ::close(fd);
    }
    ASSERT_TRUE(write.commit());
    EXPECT_EQ(contents(target), "written through a descriptor");
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask 0777 keeps only the permission bits of st_mode, so the file type bits do not
    // disturb the compare.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(WholeFileWriteTest, RefusesSpecialFilesAndMissingFolders)
{
    const std::string fifo = path("pipe.img");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WholeFileWrite onFifo(fifo);
    EXPECT_FALSE(onFifo.open());
    // Opening fails for a FIFO and for the folder itself; for a path under missing folders both
    // open() and commit() fail, and only the FIFO stays in the folder.
    WholeFileWrite onFolder(dir.path().toStdString());
    EXPECT_FALSE(onFolder.open());
    WholeFileWrite nowhere(path("no/such/folder/x.img"));
    EXPECT_FALSE(nowhere.open());
    EXPECT_FALSE(nowhere.commit());
    EXPECT_EQ(entries(), QStringList{"pipe.img"});
}

TEST_F(WholeFileWriteTest, WriteWholeFileWritesEveryByte)
{
    const std::string target = path("QVI0A.xpm");
    // i * 7 is cut to a char, so the bytes repeat every 256 and, since 7 is odd, take every value,
    // zero included; for example i = 37 gives 259, stored as 3.
    std::string bytes(70000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    ASSERT_TRUE(writeWholeFile(target, bytes.data(), bytes.size()));
    EXPECT_EQ(contents(target), bytes);
    // writeWholeFile returns false when the folder does not exist.
    EXPECT_FALSE(writeWholeFile(path("missing/QVI0A.xpm"), bytes.data(), bytes.size()));
}

}  // namespace
