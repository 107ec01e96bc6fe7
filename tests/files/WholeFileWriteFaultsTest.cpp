// Whole-file writes where the file system or the user gets in the way: protected files, file
// systems without hard links, names taken by anything, writes killed part-way, names as long as
// the file system takes, full disks and links that must not be followed.
#include "files/WholeFileWrite.h"
#include "files/TemporaryFiles.h"
#include "FolderFixture.h"
#include "support/KilledChild.h"
#include "support/ScopedFileSystemFaults.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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
// without hard links (FAT, exFAT), one that refuses a rename that must not replace as well, and
// one that makes unnamed temporary files but refuses every link, so that they cannot be named.
struct FileSystem {
    const char* name;
    files::FileSystemFaults faults;
};
const FileSystem kFileSystems[] = {
    {"hard links", {}},
    {"no hard links", {EPERM, 0, 0}},
    {"no hard links, no exclusive rename", {EPERM, EINVAL, 0}},
    {"unnamed files, no hard links", {0, 0, 0, EPERM}},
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
    for (const FileSystem& fs : {kFileSystems[0], kFileSystems[1], kFileSystems[3]}) {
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
        auto left = [&] {
            return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                 QDir::NoDotAndDotDot);
        };
        if (fs.faults.hardLink == 0) {
            EXPECT_EQ(left(), QStringList{"big.img"});
        } else {
            // Without unnamed files the temporary file stays, and its name says what and whose
            // it is, until the name is saved again.
            const QStringList names = left();
            ASSERT_EQ(names.size(), 2);
            EXPECT_EQ(names[1], "big.img");
            EXPECT_TRUE(names[0].startsWith(".big.img.saving-" + QString::number(child) + "-"))
                << names[0].toStdString();
            EXPECT_GE(QFileInfo(folder.filePath(names[0])).size(), 3 << 20);
            const qvtest::ScopedFileSystemFaults faults(fs.faults);
            ASSERT_TRUE(writeWholeFile(target, "the new image", 13));
            EXPECT_EQ(left(), QStringList{"big.img"});
            EXPECT_EQ(contents(target), "the new image");
        }
    }
}

// A child saving over an old file is killed when its finished file has its temporary name and
// the rename is next. The next save of that name removes what it left, but not the temporary
// file of another copy of the program that is still at that point.
TEST_F(WholeFileWriteFaults, ASaveKilledBeforeItsRenameIsClearedByTheNextSaveOfTheName)
{
    for (const std::string& name : {std::string("big.img"), std::string(255, 'n')}) {
        for (const FileSystem& fs : {kFileSystems[0], kFileSystems[1], kFileSystems[3]}) {
            SCOPED_TRACE(fs.name);
            QTemporaryDir folder;
            const std::string target = folder.path().toStdString() + "/" + name;
            put(target, "the old image");
            auto names = [&] {
                return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot);
            };
            auto saveFrom = [&](char letter) {
                return [&target, letter] {
                    const std::string bytes(1 << 20, letter);
                    writeWholeFile(target, bytes.data(), bytes.size());
                };
            };
            // Another copy of the program at that point, and one killed there.
            qvtest::ChildProcess running = qvtest::childStoppedBeforeRename(fs.faults, saveFrom('r'));
            ASSERT_TRUE(running);
            const QStringList withRunning = names();
            ASSERT_EQ(withRunning.size(), 2) << withRunning.join(' ').toStdString();
            qvtest::ChildProcess killed = qvtest::childStoppedBeforeRename(fs.faults, saveFrom('k'));
            ASSERT_TRUE(killed);
            ASSERT_TRUE(killed.kill());
            EXPECT_EQ(contents(target), "the old image");
            QStringList leftover = names();
            ASSERT_EQ(leftover.size(), 3) << leftover.join(' ').toStdString();
            for (const QString& name : withRunning)
                leftover.removeAll(name);
            ASSERT_EQ(leftover.size(), 1);
            EXPECT_EQ(contents(folder.filePath(leftover[0]).toStdString()), std::string(1 << 20, 'k'));
            const QString runningFile = withRunning[0];
            ASSERT_TRUE(runningFile.startsWith('.')) << runningFile.toStdString();

            const qvtest::ScopedFileSystemFaults faults(fs.faults);
            ASSERT_TRUE(writeWholeFile(target, "saved again", 11));
            EXPECT_EQ(contents(target), "saved again");
            EXPECT_EQ(names(), (QStringList{runningFile, QString::fromStdString(name)}));
            EXPECT_EQ(contents(folder.filePath(runningFile).toStdString()),
                      std::string(1 << 20, 'r'));

            ASSERT_TRUE(running.kill());
            ASSERT_TRUE(writeWholeFile(target, "and again", 9));
            EXPECT_EQ(names(), QStringList{QString::fromStdString(name)});
            EXPECT_EQ(contents(target), "and again");
        }
    }
}

// Which temporary files a save and the start-up clean-up remove, by what their names say of
// their writers.
TEST_F(WholeFileWriteFaults, TemporaryFilesGoOnlyWhenTheirWriterIsGone)
{
    // This process's own name part, from a write it keeps open.
    const qvtest::ScopedFileSystemFaults noLinks(kFileSystems[1].faults);
    WholeFileWrite own(path("probe.img"));
    ASSERT_TRUE(own.open());
    const QStringList probe = entries();
    ASSERT_EQ(probe.size(), 1);
    const QString prefix = ".probe.img.saving-";
    ASSERT_TRUE(probe[0].startsWith(prefix)) << probe[0].toStdString();
    const QStringList part = probe[0].mid(prefix.size()).split('-');
    ASSERT_EQ(part.size(), 5) << probe[0].toStdString();
    const QString pid = part[0], start = part[1], machine = part[2].left(8), boot = part[2].mid(8);
    ASSERT_EQ(pid.toLong(), long(::getpid()));
    ASSERT_EQ(part[2].size(), 16);
    char nsLink[64] = {};
    ASSERT_GT(::readlink("/proc/self/ns/pid", nsLink, sizeof nsLink - 1), 0);
    ASSERT_EQ("pid:[" + part[3] + "]", QString(nsLink)) << "the writer's process-id namespace";
    const bool machineKnown = machine != "00000000";
    const QString otherMachine = machine == "aaaaaaaa" ? "bbbbbbbb" : "aaaaaaaa";
    const QString otherBoot = boot == "aaaaaaaa" ? "bbbbbbbb" : "aaaaaaaa";
    const QString ns = part[3];
    const QString otherNs = QString::number(ns.toULongLong() + 1);
    // A process that has ended.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const QString gone = QString::number(ended);
    const QString startAfter = QString::number(start.toULongLong() + 1);

    enum class Kind { File, Link, OtherUsers, Old };
    struct Case {
        QString name;
        Kind kind;
        bool goesWithTheSave;    // the save of image.img
        bool goesWithTheFolder;  // the clean-up of the whole folder
    };
    const QString host = machine + boot;
    auto name = [](const QString& pid, const QString& start, const QString& host,
                   const QString& ns, const QString& letters) {
        return ".image.img.saving-" + pid + "-" + start + "-" + host + "-" + ns + "-" + letters;
    };
    std::vector<Case> cases = {
        {name(pid, start, host, ns, "aaaaaa"), Kind::File, false, false},
        {name(pid, startAfter, host, ns, "aaaaab"), Kind::File, true, true},
        {name(gone, start, host, ns, "aaaaac"), Kind::File, true, true},
        {name(gone, start, otherMachine + boot, ns, "aaaaad"), Kind::File, false, false},
        {name(gone, start, machine + otherBoot, ns, "aaaaae"), Kind::Old, machineKnown, machineKnown},
        {name(gone, start, machine + otherBoot, ns, "aaaaaf"), Kind::File, false, false},
        {".image.img.saving-abcdef", Kind::Old, false, false},
        {name(gone, start, host, ns, "aaaag"), Kind::File, false, false},
        {name(gone, start, host, ns, "aaaaah"), Kind::Link, false, false},
        {".other.img.saving-" + gone + "-" + start + "-" + host + "-" + ns + "-aaaaaj", Kind::File,
         false, true},
        {"image.img.saving-" + gone + "-" + start + "-" + host + "-" + ns + "-aaaaak", Kind::File,
         false, false},
        // Another process-id namespace of this boot: the ids there name other processes or none,
        // so its files stay while the boot lasts, however old they look; the next boot of a
        // machine with an id removes them as any other boot's.
        {name(gone, start, host, otherNs, "nsaaaa"), Kind::File, false, false},
        {name(pid, startAfter, host, otherNs, "nsaaab"), Kind::File, false, false},
        {name(gone, start, host, otherNs, "nsaaac"), Kind::Old, false, false},
        {name(gone, start, machine + otherBoot, otherNs, "nsaaad"), Kind::Old, machineKnown,
         machineKnown},
        {name(gone, start, machine + otherBoot, otherNs, "nsaaae"), Kind::File, false, false},
        {name(gone, start, otherMachine + boot, otherNs, "nsaaaf"), Kind::Old, false, false},
        {name(gone, start, host, "4026531836x", "nsaaag"), Kind::File, false, false},
        {name(gone, start, host, "40265318361", "nsaaah"), Kind::File, false, false},
        {name(gone, start, host, ns + "-" + ns, "nsaaai"), Kind::File, false, false},
        // The older names, without a namespace: judged as of this namespace.
        {".image.img.saving-" + pid + "-" + start + "-" + host + "-olaaaa", Kind::File, false, false},
        {".image.img.saving-" + pid + "-" + startAfter + "-" + host + "-olaaab", Kind::File, true,
         true},
        {".image.img.saving-" + gone + "-" + start + "-" + host + "-olaaac", Kind::File, true, true},
        {".image.img.saving-" + gone + "-" + start + "-" + otherMachine + boot + "-olaaad",
         Kind::File, false, false},
        {".image.img.saving-" + gone + "-" + start + "-" + machine + otherBoot + "-olaaae",
         Kind::Old, machineKnown, machineKnown},
        {".image.img.saving-" + gone + "-" + start + "-" + machine + otherBoot + "-olaaaf",
         Kind::File, false, false},
    };
    if (::geteuid() == 0)
        cases.push_back({name(gone, start, host, ns, "aaaaai"), Kind::OtherUsers, false, false});
    for (const Case& c : cases) {
        const std::string file = path(c.name.toStdString());
        if (c.kind == Kind::Link) {
            ASSERT_EQ(::symlink(path("probe.img").c_str(), file.c_str()), 0);
            continue;
        }
        put(file, "left behind");
        if (c.kind == Kind::Old) {
            const struct timespec times[2] = {{0, UTIME_OMIT}, {1, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        }
        if (c.kind == Kind::OtherUsers) {
            ASSERT_EQ(::chown(file.c_str(), 12345, 12345), 0);
        }
    }
    auto expectLeft = [&](bool Case::*goes) {
        const QStringList names = entries();
        for (const Case& c : cases)
            EXPECT_EQ(names.contains(c.name), !(c.*goes)) << c.name.toStdString();
        EXPECT_TRUE(names.contains(probe[0])) << "the open write's own file";
    };

    ASSERT_TRUE(writeWholeFile(path("image.img"), "an image", 8));
    EXPECT_EQ(contents(path("image.img")), "an image");
    expectLeft(&Case::goesWithTheSave);
    removeAbandonedTemporaryFilesIn(dir.path().toStdString());
    expectLeft(&Case::goesWithTheFolder);
    own.discard();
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
