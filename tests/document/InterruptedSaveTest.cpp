// A save killed part-way: a child process saving a many-page TIFF over an older file is killed
// between two pages, after megabytes of the new file went out, or once the whole file is out
// under its temporary name and only the rename is left.
#include "document/TiffImageFile.h"
#include "support/KilledChild.h"
#include "support/ScopedFileSystemFaults.h"
#include "support/ShellSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

TEST(InterruptedSave, AKilledTiffSaveLeavesNothingButTheOldFile)
{
    struct FileSystem {
        const char* name;
        files::FileSystemFaults faults;
        const char* left;   // the temporary file left beside the old one, if any
    };
    for (const FileSystem& fs : {FileSystem{"unnamed temporary files", {}, nullptr},
                                 FileSystem{"no hard links", {EPERM, 0, 0}, ".sequence.tif.saving-"}}) {
        SCOPED_TRACE(fs.name);
        QTemporaryDir dir;
        const std::string target = dir.path().toStdString() + "/sequence.tif";
        std::ofstream(target, std::ios::binary) << "the old sequence";
        const std::vector<uint16_t> frame(512 * 512, 1000);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            files::fileSystemFaults() = fs.faults;
            TiffWriteJob job;
            job.width = job.height = 512;
            job.pages = 8;
            job.page = [&](int32_t page) {
                // Four pages (2 MB) are out: the parent kills the save here.
                if (page == 4 && ::write(ready[1], "r", 1) == 1)
                    for (;;)
                        ::pause();
                TiffPage p;
                p.mono = frame;
                return p;
            };
            std::string error;
            writeTiffFile(target, job, error);
            ::_exit(1);
        }
        ::close(ready[1]);
        ASSERT_TRUE(qvtest::killWhenReady(child, ready[0])) << "the save did not reach its fifth page";

        EXPECT_EQ(qvtest::readAll(target), "the old sequence");
        const QStringList entries = QDir(dir.path()).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (!fs.left) {
            EXPECT_EQ(entries, QStringList{"sequence.tif"});
        } else {
            ASSERT_EQ(entries.size(), 2) << entries.join(' ').toStdString();
            EXPECT_TRUE(entries[0].startsWith(fs.left)) << entries[0].toStdString();
            EXPECT_GE(QFileInfo(dir.filePath(entries[0])).size(), 4 * 512 * 512 * 2);
            EXPECT_EQ(entries[1], "sequence.tif");
        }
    }
}

// Sixteen-bit pages of one count.
TiffWriteJob sequenceOf(const std::vector<uint16_t>& frame, int32_t pages)
{
    TiffWriteJob job;
    job.width = job.height = 512;
    job.pages = pages;
    job.page = [&frame](int32_t) {
        TiffPage p;
        p.mono = frame;
        return p;
    };
    return job;
}

// The finished file of a killed save stays under its temporary name until the name is saved
// again; the temporary file of a copy of the program that still runs stays too.
TEST(InterruptedSave, ASaveKilledBeforeItsRenameLeavesNothingOnceTheNameIsSavedAgain)
{
    struct FileSystem {
        const char* name;
        files::FileSystemFaults faults;
    };
    for (const FileSystem& fs : {FileSystem{"unnamed temporary files", {}},
                                 FileSystem{"no hard links", {EPERM, 0, 0}},
                                 FileSystem{"unnamed files, no hard links", {0, 0, 0, EPERM}}}) {
        SCOPED_TRACE(fs.name);
        QTemporaryDir dir;
        const std::string target = dir.path().toStdString() + "/sequence.tif";
        std::ofstream(target, std::ios::binary) << "the old sequence";
        auto entries = [&] {
            return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                              QDir::NoDotAndDotDot);
        };
        const std::vector<uint16_t> killedFrame(512 * 512, 1000), runningFrame(512 * 512, 2000),
            savedFrame(512 * 512, 3000);
        auto save = [&target](const std::vector<uint16_t>& frame) {
            return [&target, &frame] {
                std::string error;
                writeTiffFile(target, sequenceOf(frame, 4), error);
            };
        };

        // Another copy of the program at that point, and one killed there.
        qvtest::ChildProcess running = qvtest::childStoppedBeforeRename(fs.faults, save(runningFrame));
        ASSERT_TRUE(running) << "the save did not reach its rename";
        const QStringList withRunning = entries();
        ASSERT_EQ(withRunning.size(), 2) << withRunning.join(' ').toStdString();
        qvtest::ChildProcess killed = qvtest::childStoppedBeforeRename(fs.faults, save(killedFrame));
        ASSERT_TRUE(killed) << "the save did not reach its rename";
        const QString killedName = ".sequence.tif.saving-" + QString::number(killed.pid()) + "-";
        ASSERT_TRUE(killed.kill());
        EXPECT_EQ(qvtest::readAll(target), "the old sequence");
        QStringList left = entries();
        ASSERT_EQ(left.size(), 3) << left.join(' ').toStdString();
        for (const QString& name : withRunning)
            left.removeAll(name);
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(left[0].startsWith(killedName)) << left[0].toStdString();
        EXPECT_GE(QFileInfo(dir.filePath(left[0])).size(), 4 * 512 * 512 * 2);

        const qvtest::ScopedFileSystemFaults faults(fs.faults);
        std::string error;
        ASSERT_TRUE(writeTiffFile(target, sequenceOf(savedFrame, 4), error)) << error;
        EXPECT_EQ(entries(), withRunning);
        TiffImage image;
        ASSERT_EQ(readTiffFile(target, image, error), TiffRead) << error;
        EXPECT_EQ(image.frames, 4);
        EXPECT_EQ(image.mono[0], 3000);

        ASSERT_TRUE(running.kill());
        ASSERT_TRUE(writeTiffFile(target, sequenceOf(savedFrame, 2), error)) << error;
        EXPECT_EQ(entries(), QStringList{"sequence.tif"});
    }
}

}  // namespace
