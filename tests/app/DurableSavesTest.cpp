// Every file the program replaces is durable before it takes its name: image saves of every
// type, dark files, the experiment file and the profile, on every way the file layer writes. A
// sync that fails is a failed save, reported as the others are, the old file left as it was.
#include "support/FileStepLog.h"
#include "support/ProgramFixture.h"
#include "support/ShellSupport.h"

#include "app/ExperimentFile.h"
#include "app/VantorApp.h"
#include "document/TiffFormatDlg.h"
#include "document/VantorDoc.h"
#include "framework/DocTemplate.h"
#include "framework/Profile.h"
#include "resources/CommandIds.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Words = std::vector<std::string>;
using qvtest::readAll;

struct FileSystem {
    const char* name;
    files::FileSystemFaults faults;
};
// Unnamed temporary files linked in; named temporary files (no hard links); unnamed files that
// cannot be linked, their bytes copied into a named one.
const FileSystem kFileSystems[] = {
    {"hard links", {}},
    {"no hard links", {EPERM, 0, 0}},
    {"unnamed files, no hard links", {0, 0, 0, EPERM}},
};

// The steps of one write of `target` on a file system, as FileStepLog::described gives them.
Words stepsOf(const FileSystem& fs, bool overOld)
{
    if (fs.faults.hardLink)
        return {"sync temporary", "rename target", "sync folder"};
    if (fs.faults.unnamedLink)
        return {"sync unnamed", "sync temporary", "rename target", "sync folder"};
    if (overOld)
        return {"sync unnamed", "link temporary", "rename target", "sync folder"};
    return {"sync unnamed", "link target", "sync folder"};
}

// The file under `target` is the one synced last, with all its bytes.
void expectSyncedWhole(const qvtest::FileStepLog& log, const std::string& target)
{
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0) << target;
    const qvtest::FileStepEntry* synced = log.lastSync();
    ASSERT_NE(synced, nullptr);
    EXPECT_EQ(synced->inode, st.st_ino);
    EXPECT_EQ(synced->size, static_cast<long long>(st.st_size));
}

class DurableSaves : public qvtest::ProgramFixture {
protected:
    void SetUp() override
    {
        qvtest::ProgramFixture::SetUp();
        ASSERT_NE(app(), nullptr);
        onModalDialog([this](fw::Dialog& d) { return modal ? modal(d) : fw::IdCancel; });
    }
    std::string path(const std::string& name) const
    {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    CVantorDoc* acquire()
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        e.imageType[0] = ImageRaw;
        e.exposureTime[0] = 0.1;
        e.autoExposure[0] = 0;
        e.reuseWindow[0] = 0;
        e.sequenceFrames[0] = 1;
        e.saveOnClose[0] = 0;
        const size_t before = app()->docTemplate()->documents().size();
        if (!runCommand(cmd::Acquire))
            return nullptr;
        pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
        pump();
        return app()->docTemplate()->documents().size() == before + 1 ? activeDocument() : nullptr;
    }
    // Save As with the filter chosen, and the TIFF format (1 to 3) when the filter is TIFF.
    bool saveAs(CVantorDoc* doc, const std::string& p, int filter, int tiffChoice)
    {
        modal = [tiffChoice](fw::Dialog& d) {
            auto* format = dynamic_cast<CTiffFormatDlg*>(&d);
            if (!format)
                return fw::IdCancel;
            format->setItemChecked(CTiffFormatDlg::Id8Bit + format->m_nChoice - 1, false);
            format->m_nChoice = tiffChoice;
            format->onOK();
            return fw::IdOk;
        };
        fileDialogs().choose(p, filter);
        const bool saved = doc->SaveImageAs();
        modal = nullptr;
        return saved;
    }
    std::string experimentFile() const
    {
        return experimentFilePath(programDir(), 0, app()->m_cExperimentLetter);
    }

    QTemporaryDir dir;
    std::function<int(fw::Dialog&)> modal;
};

struct ImageType {
    const char* name;
    int filter;
    int tiff;
};
const ImageType kImageTypes[] = {
    {"image16.tif", 1, 2}, {"image8.tif", 1, 1}, {"image24.tif", 1, 3},
    {"image.img", 4, 0},   {"image.bmp", 3, 0},  {"image.jpg", 2, 0},
};

// Saved new and saved again over itself: the TIFF's pages, written through a descriptor of the
// temporary file by the library, are all in the file when it is synced.
TEST_F(DurableSaves, ImageSavesOfEveryTypeAreSyncedBeforeTheirNameAndTheFolderAfter)
{
    CVantorDoc* doc = acquire();
    ASSERT_NE(doc, nullptr);
    for (const FileSystem& fs : kFileSystems) {
        for (const ImageType& type : kImageTypes) {
            SCOPED_TRACE(std::string(fs.name) + ", " + type.name);
            const std::string file = path(std::string(fs.name).substr(0, 2) + type.name);
            {
                qvtest::FileStepLog log(fs.faults);
                doc->m_bUnsaved = 1;
                ASSERT_TRUE(saveAs(doc, file, type.filter, type.tiff));
                EXPECT_EQ(log.described(file), stepsOf(fs, false));
                expectSyncedWhole(log, file);
            }
            {
                qvtest::FileStepLog log(fs.faults);
                doc->m_bUnsaved = 1;
                ASSERT_TRUE(doc->SaveImage());
                EXPECT_EQ(doc->m_bUnsaved, 0);
                EXPECT_EQ(log.described(file), stepsOf(fs, true));
                expectSyncedWhole(log, file);
            }
        }
    }
}

TEST_F(DurableSaves, AnImageSaveWhoseSyncFailsIsReportedAndKeepsTheOldFile)
{
    CVantorDoc* doc = acquire();
    ASSERT_NE(doc, nullptr);
    for (const ImageType& type : kImageTypes) {
        const std::string file = path(type.name);
        ASSERT_TRUE(saveAs(doc, file, type.filter, type.tiff));
        const std::string before = readAll(file);
        ASSERT_FALSE(before.empty());
        struct Case {
            int error;
            const char* words;
        };
        // The ways the file layer writes are each tried with the TIFF, written through a
        // descriptor of its own.
        const bool tiff = type.filter == 1 && type.tiff == 2;
        for (const FileSystem& fs : kFileSystems) {
            if (!tiff && fs.faults.hardLink + fs.faults.unnamedLink != 0)
                continue;
            for (const Case& c : {Case{EIO, ". "}, Case{ENOSPC, ": the disk is full. "}}) {
                SCOPED_TRACE(std::string(type.name) + ", " + fs.name + ", " + std::to_string(c.error));
                files::FileSystemFaults faults = fs.faults;
                faults.syncData = c.error;
                qvtest::FileStepLog log(faults);
                doc->m_bUnsaved = 1;
                messages().expect("Error writing the file " + file + c.words +
                                  "The image has not been saved.");
                EXPECT_FALSE(doc->SaveImage());
                messages().verify();
                EXPECT_EQ(doc->m_bUnsaved, 1);
                EXPECT_EQ(readAll(file), before);
                EXPECT_EQ(log.described(file), Words{});
            }
        }
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), std::size(kImageTypes)) << "no temporary file stays";

    // The folder not synced after the rename: the new file stands, but the save is not sure to
    // outlast a crash, and the image stays unsaved.
    files::FileSystemFaults faults;
    faults.syncFolder = EIO;
    const qvtest::FileStepLog log(faults);
    const std::string file = path("unsynced16.tif");
    doc->m_bUnsaved = 1;
    messages().expect("Error writing the file " + file + ". The image has not been saved.");
    EXPECT_FALSE(saveAs(doc, file, 1, 2));
    messages().verify();
    EXPECT_EQ(doc->m_bUnsaved, 1);
    EXPECT_EQ(log.described(file), (Words{"sync unnamed", "link target"}));
    EXPECT_FALSE(readAll(file).empty());
}

// Dark files are created, never replaced: the bytes synced before the file takes its number,
// the folder after; a failed sync takes no number, says so, and leaves no file.
TEST_F(DurableSaves, DarkFilesAreSyncedBeforeTheyTakeTheirNumber)
{
    app()->m_dDarkExposure = 0.1;
    for (const FileSystem& fs : kFileSystems) {
        SCOPED_TRACE(fs.name);
        const int32_t number = app()->m_nLastDarkNumber;
        const std::string file = darkFileName(programDir(), 0, number);
        {
            qvtest::FileStepLog log(fs.faults);
            ASSERT_TRUE(calibrateAnsweringOk());
            EXPECT_EQ(log.described(file), stepsOf(fs, false));
            expectSyncedWhole(log, file);
        }
        EXPECT_EQ(app()->m_nLastDarkNumber, nextDarkNumber(number));
    }
    for (const int error : {EIO, ENOSPC}) {
        SCOPED_TRACE(error);
        const int32_t number = app()->m_nLastDarkNumber;
        const std::string file = darkFileName(programDir(), 0, number);
        files::FileSystemFaults faults;
        faults.syncData = error;
        const qvtest::FileStepLog log(faults);
        messages().expect("Calibrating the camera.\nPlease block all light to the camera.\n"
                          "Press the OK button when ready.",
                          fw::MsgIcon::Warning, fw::MsgButtons::OkCancel, fw::MsgAnswer::Ok);
        messages().expect("Error writing the file " + file +
                          (error == ENOSPC ? ": the disk is full. " : ". ") +
                          "The image has not been saved.");
        messages().expect("Please restore light to the camera.");
        ASSERT_TRUE(runCommand(cmd::Calibrate));
        messages().verify();
        EXPECT_EQ(app()->m_nLastDarkNumber, number);
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(log.described(file), Words{});
    }
}

// The experiment file, written new and over itself; a failed sync is reported as a file that
// cannot be written, and the old file stays.
TEST_F(DurableSaves, TheExperimentFileIsSyncedBeforeItReplacesTheOldOne)
{
    for (const FileSystem& fs : kFileSystems) {
        SCOPED_TRACE(fs.name);
        const std::string file = experimentFile();
        std::filesystem::remove(file);
        for (const bool overOld : {false, true}) {
            qvtest::FileStepLog log(fs.faults);
            app()->SaveExperiments(0, app()->m_cExperimentLetter);
            EXPECT_EQ(log.described(file), stepsOf(fs, overOld));
            expectSyncedWhole(log, file);
        }
    }
    const std::string file = experimentFile();
    const std::string before = readAll(file);
    ASSERT_FALSE(before.empty());
    for (const int error : {EIO, ENOSPC}) {
        SCOPED_TRACE(error);
        files::FileSystemFaults faults;
        faults.syncData = error;
        const qvtest::FileStepLog log(faults);
        setExperimentName(app()->m_experiments[0], "changed");
        messages().expect("Cannot write the experiment file " + file +
                              ".\n\nThe experiments are kept only until the program ends.",
                          fw::MsgIcon::Error);
        app()->SaveExperiments(0, app()->m_cExperimentLetter);
        messages().verify();
        EXPECT_EQ(readAll(file), before);
    }
}

TEST_F(DurableSaves, TheProfileIsSyncedBeforeItReplacesTheOldOne)
{
    const std::string file = fw::Profile::filePath();
    ASSERT_TRUE(fw::Profile::writeInt("DURABLE", "FIRST", 1));
    ASSERT_TRUE(fw::Profile::flush());
    ASSERT_TRUE(std::filesystem::exists(file));
    for (const FileSystem& fs : kFileSystems) {
        SCOPED_TRACE(fs.name);
        qvtest::FileStepLog log(fs.faults);
        ASSERT_TRUE(fw::Profile::writeString("DURABLE", "FILE SYSTEM", fs.name));
        ASSERT_TRUE(fw::Profile::flush());
        EXPECT_EQ(log.described(file), stepsOf(fs, true));
        expectSyncedWhole(log, file);
    }
    const std::string before = readAll(file);
    {
        files::FileSystemFaults faults;
        faults.syncData = EIO;
        const qvtest::FileStepLog log(faults);
        ASSERT_TRUE(fw::Profile::writeInt("DURABLE", "TRY", 1));
        EXPECT_FALSE(fw::Profile::flush());
        EXPECT_EQ(readAll(file), before);
    }
    // What could not be written is still pending, and goes with the next flush.
    ASSERT_TRUE(fw::Profile::flush());
    EXPECT_NE(readAll(file).find("TRY=1"), std::string::npos);
}

// The writes at exit: the profile and the experiment file, each synced before its name and its
// folder after.
TEST_F(DurableSaves, TheWritesAtExitAreSyncedInOrder)
{
    const std::string profile = fw::Profile::filePath();
    const std::string experiments = experimentFile();
    ASSERT_TRUE(fw::Profile::writeInt("DURABLE", "EXIT", 1));
    qvtest::FileStepLog log;
    EXPECT_EQ(shutdown(), 0);
    EXPECT_EQ(log.placedInOrder(), (Words{profile, experiments}));
}

}  // namespace
