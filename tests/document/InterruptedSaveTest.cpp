// A save killed part-way: a child process saving a many-page TIFF over an older file is killed
// between two pages, after megabytes of the new file went out.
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

}  // namespace
