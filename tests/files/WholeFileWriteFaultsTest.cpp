// Whole-file writes where the file system or the user gets in the way: protected files, file
// systems without hard links, names taken by anything, writes killed part-way, names as long as
// the file system takes, full disks and links that must not be followed.
#include "files/WholeFileWrite.h"
#include "FolderFixture.h"
#include "support/KilledChild.h"
#include "support/ScopedFileSystemFaults.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Failure = WholeFileWrite::Failure;

class WholeFileWriteFaults : public FolderFixture {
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

// The file systems the layer meets: one with hard links and unnamed temporary files, one
// without hard links (FAT, exFAT), and one that refuses a rename that must not replace as well.
struct FileSystem {
    const char* name;
    files::FileSystemFaults faults;
};
const FileSystem kFileSystems[] = {
    {"hard links", {}},
    {"no hard links", {EPERM, 0, 0}},
    {"no hard links, no exclusive rename", {EPERM, EINVAL, 0}},
};

TEST_F(WholeFileWriteFaults, FilesTheUserMayNotWriteAreRefusedAndKept)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        unsigned mode;
        bool refused;
    };
    // Without any write bit a file is protected for everyone; a group write bit alone protects
    // it from its owner, though not from root, who passes over permissions.
    for (const Case& c : {Case{0444, true}, Case{0555, true}, Case{0400, true}, Case{0464, !root},
                          Case{0644, false}, Case{0200, false}}) {
        SCOPED_TRACE(c.mode);
        const std::string target = path("protected.img");
        ::unlink(target.c_str());
        put(target, "the user's file");
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        WholeFileWrite w(target);
        EXPECT_EQ(write(w, "a new image"), !c.refused);
        if (c.refused) {
            EXPECT_EQ(w.failure(), Failure::ReadOnly);
            ::chmod(target.c_str(), 0600);
            EXPECT_EQ(contents(target), "the user's file");
        } else {
            ::chmod(target.c_str(), 0600);
            EXPECT_EQ(contents(target), "a new image");
        }
        EXPECT_EQ(entries(), QStringList{"protected.img"});
    }
    // Through a link the file it names is the one checked.
    const std::string target = path("protected.img");
    put(target, "the user's file");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    ASSERT_EQ(::symlink(target.c_str(), path("link.img").c_str()), 0);
    WholeFileWrite throughLink(path("link.img"));
    EXPECT_FALSE(write(throughLink, "a new image"));
    EXPECT_EQ(throughLink.failure(), Failure::ReadOnly);
    EXPECT_EQ(contents(target), "the user's file");
}

TEST_F(WholeFileWriteFaults, KeepStoresWithoutHardLinksAndNeverReplacesAnything)
{
    for (const FileSystem& fs : kFileSystems) {
        SCOPED_TRACE(fs.name);
        const qvtest::ScopedFileSystemFaults faults(fs.faults);
        QTemporaryDir folder;
        const std::string base = folder.path().toStdString() + "/";
        auto names = [&] {
            return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                 QDir::NoDotAndDotDot);
        };
        WholeFileWrite fresh(base + "zDrkA000.img", WholeFileWrite::Existing::Keep);
        ASSERT_TRUE(write(fresh, "dark frame")) << errno;
        EXPECT_EQ(contents(base + "zDrkA000.img"), "dark frame");
        EXPECT_EQ(names(), QStringList{"zDrkA000.img"});

        // Names taken by anything at all.
        ASSERT_EQ(::mkfifo((base + "zDrkA001.img").c_str(), 0600), 0);
        ASSERT_EQ(::mkdir((base + "zDrkA002.img").c_str(), 0700), 0);
        ASSERT_EQ(::symlink("nowhere", (base + "zDrkA003.img").c_str()), 0);
        for (const char* taken : {"zDrkA000.img", "zDrkA001.img", "zDrkA002.img", "zDrkA003.img"}) {
            SCOPED_TRACE(taken);
            WholeFileWrite w(base + taken, WholeFileWrite::Existing::Keep);
            EXPECT_FALSE(write(w, "second dark frame"));
            EXPECT_EQ(w.failure(), Failure::NameTaken);
        }
        EXPECT_EQ(contents(base + "zDrkA000.img"), "dark frame");

        // A file that comes under the name while the write goes on stays.
        WholeFileWrite late(base + "zDrkA004.img", WholeFileWrite::Existing::Keep);
        ASSERT_TRUE(late.open());
        std::fputs("late dark frame", late.stream());
        put(base + "zDrkA004.img", "came meanwhile");
        EXPECT_FALSE(late.commit());
        EXPECT_EQ(late.failure(), Failure::NameTaken);
        EXPECT_EQ(contents(base + "zDrkA004.img"), "came meanwhile");
        EXPECT_EQ(names(), (QStringList{"zDrkA000.img", "zDrkA001.img", "zDrkA002.img",
                                        "zDrkA003.img", "zDrkA004.img"}));
    }
}

// A child writes a large file over an old one and is killed in the middle of it.
TEST_F(WholeFileWriteFaults, AKilledWriteLeavesNothingButTheOldFile)
{
    for (const FileSystem& fs : {kFileSystems[0], kFileSystems[1]}) {
        SCOPED_TRACE(fs.name);
        QTemporaryDir folder;
        const std::string target = folder.path().toStdString() + "/big.img";
        put(target, "the old image");
        const std::vector<char> chunk(1 << 20, 'x');
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            files::fileSystemFaults() = fs.faults;
            WholeFileWrite w(target);
            if (!w.open())
                ::_exit(1);
            for (int i = 0;; ++i) {
                if (::write(w.descriptor(), chunk.data(), chunk.size()) != ssize_t(chunk.size()))
                    ::_exit(2);
                if (i == 2 && ::write(ready[1], "r", 1) != 1)
                    ::_exit(3);
                if (i >= 2)
                    ::pause();
            }
        }
        ::close(ready[1]);
        ASSERT_TRUE(qvtest::killWhenReady(child, ready[0])) << "the child did not start writing";
        EXPECT_EQ(contents(target), "the old image");
        const QStringList left = QDir(folder.path()).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (fs.faults.hardLink == 0) {
            EXPECT_EQ(left, QStringList{"big.img"});
        } else {
            // Without unnamed files the temporary file stays, and its name says what it is.
            ASSERT_EQ(left.size(), 2);
            EXPECT_EQ(left[1], "big.img");
            EXPECT_TRUE(left[0].startsWith(".big.img.saving-")) << left[0].toStdString();
            EXPECT_EQ(left[0].size(), QString(".big.img.saving-").size() + 6);
        }
    }
}

TEST_F(WholeFileWriteFaults, NamesAsLongAsTheFileSystemTakesAreSaved)
{
    // 255 bytes of one-byte letters, and of two-byte letters after one plain letter, so that a
    // cut temporary name would fall inside a letter unless it keeps whole letters.
    std::string twoByte = "x";
    while (twoByte.size() + 2 <= 255)
        twoByte += "\xc3\xa9";
    for (const std::string& name : {std::string(255, 'a'), twoByte}) {
        ASSERT_EQ(name.size(), 255u);
        for (const FileSystem& fs : kFileSystems) {
            SCOPED_TRACE(fs.name);
            const qvtest::ScopedFileSystemFaults faults(fs.faults);
            const std::string target = path(name);
            WholeFileWrite first(target);
            ASSERT_TRUE(write(first, "first")) << errno;
            WholeFileWrite again(target);
            ASSERT_TRUE(write(again, "replaced")) << errno;
            EXPECT_EQ(contents(target), "replaced");
            ::unlink(target.c_str());
            WholeFileWrite kept(target, WholeFileWrite::Existing::Keep);
            ASSERT_TRUE(write(kept, "kept")) << errno;
            EXPECT_EQ(contents(target), "kept");
            EXPECT_EQ(entries(), QStringList{QString::fromStdString(name)});
            ::unlink(target.c_str());
        }
    }
}

TEST_F(WholeFileWriteFaults, AFullDiskIsToldFromOtherWriteFailures)
{
    const std::string target = path("image.img");
    put(target, "old");
    struct Case {
        int error;
        Failure failure;
    };
    for (const Case& c : {Case{ENOSPC, Failure::DiskFull}, Case{EDQUOT, Failure::DiskFull},
                          Case{EIO, Failure::WriteFailed}}) {
        SCOPED_TRACE(c.error);
        files::FileSystemFaults f;
        f.commit = c.error;
        const qvtest::ScopedFileSystemFaults faults(f);
        WholeFileWrite w(target);
        EXPECT_FALSE(write(w, "new and longer"));
        EXPECT_EQ(w.failure(), c.failure);
        EXPECT_EQ(contents(target), "old");
        EXPECT_EQ(entries(), QStringList{"image.img"});
    }
    WholeFileWrite nowhere(path("no/folder/image.img"));
    EXPECT_FALSE(write(nowhere, "new"));
    EXPECT_EQ(nowhere.failure(), Failure::CannotCreate);
}

TEST_F(WholeFileWriteFaults, RefusedLinksAreLeftAsTheyAre)
{
    const std::string other = path("other.txt");
    put(other, "another file");
    const std::string name = path("QVImgHst.csv");
    ASSERT_EQ(::symlink(other.c_str(), name.c_str()), 0);
    const std::string text = "Max,1,2,3\r\n";
    EXPECT_FALSE(writeWholeFile(name, text.data(), text.size(), WholeFileWrite::Links::Refuse));
    EXPECT_EQ(contents(other), "another file");
    struct stat st {};
    ASSERT_EQ(::lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(entries(), (QStringList{"other.txt", "QVImgHst.csv"}));
}

}  // namespace
