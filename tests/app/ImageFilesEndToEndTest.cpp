// Image files end to end: File Open with its filter and the type probe, the recent images,
// dropped files, Save and Save As in every format with the Select TIFF Format dialog, the
// save question, and hostile files refused without a window.
#include "support/ProgramFixture.h"
#include "support/RunStateTestAccess.h"
#include "support/FileSizeLimit.h"
#include "support/JpegKinds.h"
#include "support/ScopedFileSystemFaults.h"
#include "support/ScopedPixelMemoryFaults.h"
#include "support/ShellSupport.h"
#include "support/TiffPages.h"

#include "app/VantorApp.h"
#include "document/ImageInfoDlg.h"
#include "document/TiffFormatDlg.h"
#include "display/VantorView.h"
#include "document/BmpImageFile.h"
#include "document/JpegImageFile.h"
#include "document/RawImageFile.h"
#include "document/TiffImageFile.h"
#include "document/VantorDoc.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/Pump.h"
#include "mainwnd/MainFrame.h"
#include "document/SequenceDlg.h"
#include "resources/CommandIds.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// The plain refusal for a file that no reader recognises. The tests expect it with MsgIcon::None,
// while a reader's own refusal is expected by its text alone.
const char* const kInvalid = "**Error invalid file";
// Pairs of label and pattern separated by '|' and ended by '||'. The filter numbers passed to
// choose count from 1 in this order: 1 TIFF, 2 JPEG, 3 Bitmap, 4 Raw Image, 5 All Files.
const char* const kOpenFilter =
    "TIFF Files (*.tif)|*.tif|JPEG files (*.jpg)|*.jpg|Bitmap files (*.bmp)|*.bmp|Raw Image "
    "Files (*.img)|*.img|All Files (*.*)|*.*||";
// The Save As filter has no All Files entry. A colour image without counts gets it without the raw
// entry as well, as a test below checks.
const char* const kSaveFilter =
    "TIFF Files (*.tif)|*.tif|JPEG Files (*.jpg)|*.jpg|Bitmap Files (*.bmp)|*.bmp|Raw Image "
    "Files (*.img)|*.img||";
// Used to make files with tifffile, numpy and PIL that the program did not write, and to read the
// program's own files with readers independent of it.
const char* const kPython = "/usr/bin/python3";

using qvtest::q;
using qvtest::readAll;
using qvtest::run;

// The camera description used when colour is set. With it, the tests below expect acquisitions
// whose view has m_bColor set.
std::string colourCamera()
{
    return "camera Files Colour\n"
           "chip FILES-C\n"
           "serial-text FC-1\n"
           "size 96 64\n"
           "color-mode 2\n"
           "adc-offset 100\n"
           "scene pattern 3000 1500 1000\n"
           "port Normal\n"
           "speed 1000 12 1 1 1\n";
}

class ImageFiles : public qvtest::ProgramFixture {
protected:
    // Each test gets its own configuration home, so the profile, and with it the recent images
    // list, starts empty and survives a shutdown and start within the test.
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.configHome = config.path().toStdString();
        if (colour)
            o.camerasFile = colourCamera();
        return o;
    }
    // After the base set-up starts the program, every modal dialog goes to the modal hook. With no
    // hook set, the comma expression records a failure and still answers Cancel, so an unexpected
    // dialog fails the test without hanging it.
    void SetUp() override
    {
        qvtest::ProgramFixture::SetUp();
        ASSERT_NE(app(), nullptr);
        onModalDialog([this](fw::Dialog& d) { return modal ? modal(d) : (ADD_FAILURE() << "dialog", fw::IdCancel); });
    }
    std::string path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    // All documents of the template, windows opened from files and from acquisitions alike.
    size_t documentCount() { return app()->docTemplate()->documents().size(); }
    CVantorView* viewOf(CVantorDoc* doc)
    {
        return doc && !doc->views().empty() ? dynamic_cast<CVantorView*>(doc->views().front()) : nullptr;
    }

    // An acquisition in a new window; its half asks before closing when saveOnClose is set.
    CVantorDoc* acquire(bool saveOnClose = false)
    {
        // Sets the acquire half (element 0). It asks for a raw image with a fixed 0.1 exposure and
        // automatic exposure off, so the value holds. A new window is made each time, so the count
        // of documents grows by one. There is one frame and no rotation or mirroring, so pixels
        // map straight to the file.
        ExperimentRecord& e = app()->m_activeExperiment;
        e.imageType[0] = ImageRaw;
        e.exposureTime[0] = 0.1;
        e.autoExposure[0] = 0;
        e.reuseWindow[0] = 0;
        e.sequenceFrames[0] = 1;
        e.saveOnClose[0] = saveOnClose ? 1 : 0;
        e.rotation[0] = e.mirrorX[0] = e.mirrorY[0] = 0;
        const size_t before = documentCount();
        if (!runCommand(cmd::Acquire))
            return nullptr;
        // Waits for the run to end, in idle mode and ready, then pumps once more for work queued
        // at its end. The result is null unless exactly one document was added.
        pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
        pump();
        return documentCount() == before + 1 ? activeDocument() : nullptr;
    }

    // File Open with the path and filter chosen; the new (or activated) document, or null.
    CVantorDoc* open(const std::string& p, int filter)
    {
        // The scripted file dialog hands this path and filter number to the next request.
        fileDialogs().choose(p, filter);
        if (!runCommand(cmd::FileOpen))
            return nullptr;
        pump();
        // Found by path rather than as the active document, so a file that is already open comes
        // back as the document that was activated.
        for (fw::Document* d : app()->docTemplate()->documents())
            if (d->pathName() == p)
                return dynamic_cast<CVantorDoc*>(d);
        return nullptr;
    }
    // File Open of a file the probe refuses: "**Error invalid file", or the reader's message
    // where the probe found what the reader would refuse.
    void openRefused(const std::string& p, int filter, const std::string& message = {})
    {
        const size_t before = documentCount();
        if (message.empty())
            messages().expect(kInvalid, fw::MsgIcon::None);
        else
            messages().expect(message);
        fileDialogs().choose(p, filter);
        ASSERT_TRUE(runCommand(cmd::FileOpen));
        messages().verify();
        // No new window and an image size of 0 x 0, so a refused file leaves no size behind for
        // the next window.
        EXPECT_EQ(documentCount(), before);
        EXPECT_EQ(app()->ImageWidth(), 0);
        EXPECT_EQ(app()->ImageHeight(), 0);
    }

    // Save As with the filter chosen, and the TIFF format (1 to 4) when the filter is TIFF.
    bool saveAs(CVantorDoc* doc, const std::string& p, int filter, int tiffChoice = 2)
    {
        // Answers only the Select TIFF Format dialog and cancels any other. It clears the button
        // of the current choice before setting m_nChoice and pressing OK; choices 1 to 4 are
        // consecutive ids from Id8Bit, so current choice 3 clears Id8Bit + 2. The hook is cleared
        // afterwards, so a later dialog fails the test again.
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

    // Writes a TIFF of any kind, not only mono. Every page offers mono counts of 13 times the
    // pixel index (pixel 5 holds 65), 8-bit RGB of 9 and 48-bit RGB of (1, 2, 3).
    void writeMonoTiff(const std::string& p, TiffKind kind, int w, int h)
    {
        std::vector<uint16_t> counts(size_t(w) * h);
        std::vector<Rgb48Pixel> rgb(counts.size(), Rgb48Pixel{1, 2, 3});
        std::vector<uint8_t> rgb8(counts.size() * 3, 9);
        for (size_t i = 0; i < counts.size(); ++i)
            counts[i] = uint16_t(i * 13);
        TiffWriteJob job;
        job.kind = kind;
        job.width = w;
        job.height = h;
        // The callback captures the local vectors by reference; job is local too, so the callback
        // cannot outlive them.
        job.page = [&](int32_t) {
            TiffPage page;
            page.mono = counts;
            page.rgb8 = rgb8;
            page.rgb48 = rgb;
            return page;
        };
        std::string error;
        ASSERT_TRUE(writeTiffFile(p, job, error)) << error;
    }
    // Every pixel is 500, with the description "raw" that the image-information test expects the
    // dialog to show.
    void writeRaw(const std::string& p, int w, int h)
    {
        RawImageContent content;
        content.width = w;
        content.height = h;
        content.pixels.assign(size_t(w) * h, 500);
        content.description = "raw";
        std::string error;
        ASSERT_TRUE(writeRawImage(p, content, content.pixels, error)) << error;
    }
    void writeBmp(const std::string& p, int w, int h)
    {
        std::vector<uint32_t> px(size_t(w) * h, 0x102030);
        std::string error;
        ASSERT_TRUE(writeBmpFile(p, w, h, px, error)) << error;
    }
    void writeJpeg(const std::string& p, int w, int h)
    {
        std::vector<uint8_t> rgb(size_t(w) * h * 3, 100);
        std::string error;
        ASSERT_TRUE(writeJpegFile(p, w, h, rgb, 75, error)) << error;
    }
    // Overwrites four bytes in place, lowest first, without cutting the file, which is opened for
    // reading and writing. 0x7fffffff goes down as FF FF FF 7F.
    static void patch32(const std::string& p, size_t at, uint32_t v)
    {
        std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(at));
        for (int i = 0; i < 4; ++i)
            f.put(char(v >> (8 * i)));
    }

    // Read by programOptions during SetUp, so a subclass must set it in its constructor, as
    // ColourImageFiles does.
    bool colour = false;
    QTemporaryDir config;
    QTemporaryDir dir;
    // The answer to modal dialogs for the step under way. When it is empty, any dialog is a
    // failure.
    std::function<int(fw::Dialog&)> modal;
};

class ColourImageFiles : public ImageFiles {
protected:
    // Sets colour before SetUp runs, so the colour camera description is in use from the start.
    ColourImageFiles() { colour = true; }
};

TEST_F(ImageFiles, FileOpenOffersTheFilterStartingOnTheCurrentType)
{
    struct Case {
        ImageFileType type;
        int index;
    };
    // The filter index offered follows m_nOpenFileType: 0 for any type, 1 for both TIFF types,
    // then 2 JPEG, 3 Bitmap and 4 Raw Image, in the order the filter lists them.
    for (const Case& c : {Case{FileTypeAny, 0}, Case{FileTypeTiff8, 1}, Case{FileTypeTiff48, 1},
                          Case{FileTypeJpeg, 2}, Case{FileTypeBmp, 3}, Case{FileTypeImg, 4}}) {
        app()->m_nOpenFileType = c.type;
        fileDialogs().cancel();
        ASSERT_TRUE(runCommand(cmd::FileOpen));
        // The last request the scripted dialog saw: it must be an open, with the open filter, .tif
        // as default extension and no name proposed.
        const fw::FileDialogRequest& r = fileDialogs().requests().back();
        EXPECT_TRUE(r.open);
        EXPECT_EQ(r.filter, kOpenFilter);
        EXPECT_EQ(r.defaultExtension, ".tif");
        EXPECT_EQ(r.fileName, "");
        EXPECT_EQ(r.filterIndex, c.index) << c.type;
        // Cancel changes nothing.
        EXPECT_EQ(app()->m_nOpenFileType, c.type);
    }
    EXPECT_EQ(documentCount(), 0u);
}

TEST_F(ImageFiles, TheProbeRefinesTheTypeFromTheFileAndTheFilter)
{
    writeMonoTiff(path("g16.tif"), TiffMono16, 30, 20);
    writeMonoTiff(path("g8.tif"), TiffMono8, 30, 20);
    writeMonoTiff(path("c24.tif"), TiffRgb24, 30, 20);
    writeMonoTiff(path("c48.tif"), TiffRgb48, 30, 20);
    writeRaw(path("r.img"), 30, 20);
    writeBmp(path("b.bmp"), 30, 20);
    writeJpeg(path("j.jpg"), 30, 20);
    // Under All Files the file's own bytes say what it is, whatever its name.
    writeBmp(path("bitmap"), 30, 20);
    writeJpeg(path("photo"), 30, 20);
    std::ofstream(path("nothing"), std::ios::binary) << std::string(300, 'x');
    struct Case {
        const char* name;
        int filter;
        ImageFileType type;
        int colour;
    };
    // Under All Files (5) the type comes from the bytes, whatever the name. Under the TIFF filter
    // (1) a raw file is still found as a raw image. Only the low byte of m_bColor is compared, and
    // a freshly opened file is never unsaved.
    for (const Case& c : {Case{"g16.tif", 5, FileTypeTiff16, 0}, Case{"g8.tif", 5, FileTypeTiff8, 0},
                          Case{"c24.tif", 5, FileTypeTiff24, 1}, Case{"c48.tif", 1, FileTypeTiff48, 1},
                          Case{"r.img", 1, FileTypeImg, 0}, Case{"r.img", 4, FileTypeImg, 0},
                          Case{"r.img", 5, FileTypeImg, 0}, Case{"b.bmp", 3, FileTypeBmp, 1},
                          Case{"j.jpg", 2, FileTypeJpeg, 1}, Case{"b.bmp", 5, FileTypeBmp, 1},
                          Case{"j.jpg", 5, FileTypeJpeg, 1}, Case{"bitmap", 5, FileTypeBmp, 1},
                          Case{"photo", 5, FileTypeJpeg, 1}}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.filter));
        CVantorDoc* doc = open(path(c.name), c.filter);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(app()->m_nOpenFileType, c.type);
        EXPECT_EQ(doc->m_nFileType, c.type);
        EXPECT_EQ(doc->m_nWidth, 30);
        EXPECT_EQ(doc->m_nHeight, 20);
        EXPECT_EQ(doc->m_bColor & 0xFF, c.colour);
        EXPECT_EQ(doc->m_bUnsaved, 0);
        // Every file opened goes to the head of the recent list.
        EXPECT_EQ(app()->m_pImageMRU->entry(0), path(c.name));
        // Closed and destroyed before the next case, so opening the same file again makes a new
        // document rather than activating the old one.
        doc->onCloseDocument();
        fw::runPendingDestruction();
    }
    // A file of no type the program reads is refused under All Files; a JPEG is no bitmap, a
    // bitmap no JPEG, and neither is a TIFF or a raw image file.
    app()->m_nOpenFileType = FileTypeTiff16;
    openRefused(path("nothing"), 5);
    EXPECT_EQ(app()->m_nOpenFileType, FileTypeAny);   // from the filter; the probe kept it
    openRefused(path("j.jpg"), 3);
    EXPECT_EQ(app()->m_nOpenFileType, FileTypeBmp);
    openRefused(path("b.bmp"), 2);
    openRefused(path("j.jpg"), 1);
    openRefused(path("b.bmp"), 4);
}

TEST_F(ImageFiles, OpeningAFileAlreadyOpenActivatesItsWindow)
{
    writeRaw(path("a.img"), 20, 10);
    writeRaw(path("b.img"), 20, 10);
    CVantorDoc* a = open(path("a.img"), 4);
    CVantorDoc* b = open(path("b.img"), 4);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(activeDocument(), b);
    // Opening a.img again returns the same document and makes it active; no second window is made.
    EXPECT_EQ(open(path("a.img"), 4), a);
    EXPECT_EQ(documentCount(), 2u);
    EXPECT_EQ(activeDocument(), a);
}

// Probed sizes are checked before a window is sized from them: these used to overflow the
// window arithmetic (w + 48, width x zoom) or leave a negative size behind.
TEST_F(ImageFiles, ImpossibleProbedSizesOpenNoWindowAndLeaveNoSize)
{
    // Zoom 2 on the acquire half, so any size that got through would be doubled when the window is
    // sized.
    half(app()->m_activeExperiment.zoom, SettingsAcquire) = 2.0;
    writeRaw(path("huge.img"), 4, 4);
    // Both 32-bit size fields from kRawWidthOffset are set to 2147483647.
    patch32(path("huge.img"), kRawWidthOffset, 0x7fffffff);
    patch32(path("huge.img"), kRawWidthOffset + 4, 0x7fffffff);
    // Opened through the recent list rather than File Open, so that path's size check is covered
    // too. A raw size this large is called unreadable outright, while the bitmap below names the
    // limits it is beyond.
    app()->m_pImageMRU->add(path("huge.img"));
    messages().expect(path("huge.img") + " gives an image size of 2147483647 x 2147483647 pixels, "
                      "which cannot be read.");
    ASSERT_TRUE(runCommand(cmd::RecentFile1));
    messages().verify();
    EXPECT_EQ(documentCount(), 0u);
    EXPECT_EQ(app()->ImageWidth(), 0);
    EXPECT_EQ(app()->ImageHeight(), 0);

    writeBmp(path("huge.bmp"), 4, 4);
    // Bytes 18 and 22 of a bitmap file hold its width and height, as the format defines.
    patch32(path("huge.bmp"), 18, 0x7fffffff);
    patch32(path("huge.bmp"), 22, 0x7fffffff);
    openRefused(path("huge.bmp"), 3,
                path("huge.bmp") + " gives an image size of 2147483647 x 2147483647 pixels, beyond "
                "the largest this program reads (1048576 pixels a side, 268435456 pixels in all, "
                "8 GB of frames).");
    writeBmp(path("negative.bmp"), 4, 4);
    // A negative height marks a top-down bitmap, so -5 is taken as 5 rows. The message shows the
    // negative width as it stands.
    patch32(path("negative.bmp"), 18, uint32_t(-100000));
    patch32(path("negative.bmp"), 22, uint32_t(-5));
    openRefused(path("negative.bmp"), 3,
                path("negative.bmp") + " gives an image size of -100000 x 5 pixels, which cannot be "
                "read.");
    // A JPEG whose frame header claims 65000 x 65000 pixels.
    writeJpeg(path("huge.jpg"), 8, 8);
    std::string bytes = readAll(path("huge.jpg"));
    // After the FF C0 marker the frame header holds a 2-byte length and a 1-byte precision, then
    // the height at +5 and the width at +7, both big-endian. FD E8 is 253 x 256 + 232 = 65000.
    const size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    for (size_t i : {sof + 5, sof + 7}) {
        bytes[i] = char(0xFD);
        bytes[i + 1] = char(0xE8);
    }
    std::ofstream(path("huge.jpg"), std::ios::binary) << bytes;
    openRefused(path("huge.jpg"), 2,
                path("huge.jpg") + " gives an image size of 65000 x 65000 pixels, beyond the largest "
                "this program reads (1048576 pixels a side, 268435456 pixels in all, 8 GB of frames).");
    // A TIFF of more pages than the program reads is refused by the probe with the reader's
    // message.
    const std::vector<uint8_t> pages = qvtest::tiffOfOnePixelPages(65536);
    std::ofstream(path("pages.tif"), std::ios::binary)
        .write(reinterpret_cast<const char*>(pages.data()), std::streamsize(pages.size()));
    openRefused(path("pages.tif"), 1,
                path("pages.tif") + " has more pages than this program reads (at most 65535 for a "
                "file of its length).");
}

TEST_F(ImageFiles, SpecialFilesUnderAnImagesNameAreRefusedAtOnce)
{
    // Two FIFOs and a folder under image names are tried under the TIFF, raw, JPEG and bitmap
    // filters and through the recent list. Each gets the plain refusal and no window.
    ASSERT_EQ(mkfifo(path("pipe.tif").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(path("pipe.img").c_str(), 0600), 0);
    std::filesystem::create_directory(path("folder.bmp"));
    openRefused(path("pipe.tif"), 1);
    openRefused(path("pipe.img"), 4);
    openRefused(path("pipe.tif"), 2);
    openRefused(path("folder.bmp"), 3);
    app()->m_pImageMRU->add(path("pipe.img"));
    messages().expect(kInvalid, fw::MsgIcon::None);
    ASSERT_TRUE(runCommand(cmd::RecentFile1));
    messages().verify();
    EXPECT_EQ(documentCount(), 0u);
}

TEST_F(ImageFiles, DamagedFilesThatPassTheProbeAreRefusedWithAMessage)
{
    // Cut inside the compressed data, after a header the probe accepts: the library warns and
    // decodes what is there, the rest grey, and the image opens.
    writeJpeg(path("short.jpg"), 64, 64);
    // The cut falls 20 bytes after the start-of-scan marker, inside the compressed data.
    const size_t sos = readAll(path("short.jpg")).find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    std::filesystem::resize_file(path("short.jpg"), sos + 20);
    fileDialogs().choose(path("short.jpg"), 2);
    ASSERT_TRUE(runCommand(cmd::FileOpen));
    // No message was expected, so the cut file must open without one.
    messages().verify();
    ASSERT_EQ(documentCount(), 1u);
    // Close All on the opened file must ask nothing either.
    runCommand(cmd::CloseAll);
    messages().verify();
    ASSERT_EQ(documentCount(), 0u);

    // A compressed TIFF passes the probe; the reader refuses it, and so does the raw reader.
    ASSERT_EQ(run(std::string(kPython) + " -c \"import tifffile,numpy,sys;"
                  "tifffile.imwrite(sys.argv[1],numpy.ones((16,16),numpy.uint16),compression='zlib')\" " +
                  q(path("packed.tif"))),
              "");
    // zlib compression passes the probe, but the reader's refusal names the compression and no
    // document is made.
    messages().expect(path("packed.tif") + " is a compressed TIFF file. This program reads only "
                      "uncompressed TIFF files.");
    fileDialogs().choose(path("packed.tif"), 1);
    ASSERT_TRUE(runCommand(cmd::FileOpen));
    messages().verify();
    EXPECT_EQ(documentCount(), 0u);

    // A TIFF with its directory first, cut inside its pixels.
    ASSERT_EQ(run(std::string(kPython) + " -c \"import tifffile,numpy,sys;"
                  "tifffile.imwrite(sys.argv[1],numpy.ones((64,64),numpy.uint16))\" " + q(path("short.tif"))),
              "");
    // 64 x 64 pixels of two bytes need 8192 bytes, so 3000 bytes leave the pixels cut short.
    std::filesystem::resize_file(path("short.tif"), 3000);
    fileDialogs().choose(path("short.tif"), 1);
    messages().expect(path("short.tif") + " is shorter than the image it describes. The file may be "
                      "damaged.");
    ASSERT_TRUE(runCommand(cmd::FileOpen));
    messages().verify();
    EXPECT_EQ(documentCount(), 0u);
}

TEST_F(ImageFiles, RecentListKeepsFourNewestFirstOverARestart)
{
    // An empty list is greyed.
    EXPECT_FALSE(commandEnabled(cmd::RecentFile1));
    std::vector<std::string> paths;
    // Five files are opened through File Open. The list keeps four, so image0.img drops off.
    for (int i = 0; i < 5; ++i) {
        paths.push_back(path("image" + std::to_string(i) + ".img"));
        writeRaw(paths.back(), 8, 8);
        ASSERT_NE(open(paths.back(), 4), nullptr);
    }
    // The second oldest of the four opened again moves to the top.
    fileDialogs().choose(paths[2], 4);
    ASSERT_TRUE(runCommand(cmd::FileOpen));
    // Opening paths[2] again puts it first and moves the others down: 2, 4, 3, 1.
    const std::vector<std::string> expected{paths[2], paths[4], paths[3], paths[1]};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(app()->m_pImageMRU->entry(i), expected[size_t(i)]) << i;
    EXPECT_TRUE(commandEnabled(cmd::RecentFile1));

    // A shutdown and start read the list back from the profile in this test's configuration home.
    shutdown();
    ASSERT_TRUE(start());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(app()->m_pImageMRU->entry(i), expected[size_t(i)]) << i;

    // Entry 2 opens through its command; an entry whose file is gone says so and the list
    // stays as it was.
    ASSERT_TRUE(runCommand(cmd::RecentFile2));
    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_EQ(activeDocument()->pathName(), paths[4]);
    // The file behind entry 3 is removed. Opening it gives the plain refusal, and the list, that
    // entry included, stays as it was.
    std::filesystem::remove(paths[3]);
    messages().expect(kInvalid, fw::MsgIcon::None);
    ASSERT_TRUE(runCommand(cmd::RecentFile3));
    messages().verify();
    EXPECT_EQ(documentCount(), 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(app()->m_pImageMRU->entry(i), expected[size_t(i)]) << i;
}

TEST_F(ImageFiles, RecentEntriesTakeTheirTypeFromThePath)
{
    // Upper case counts as lower case; ".tif" anywhere after the first character comes first,
    // then the probe finds what the file really is.
    writeMonoTiff(path("RUN.TIF"), TiffMono16, 12, 6);
    // A folder named a.tif.bak puts ".tif" in the path ahead of ".img", so this raw file is tried
    // as a TIFF first.
    std::filesystem::create_directory(path("a.tif.bak"));
    writeRaw(path("a.tif.bak/b.img"), 12, 6);
    writeBmp(path("pic.BMP"), 12, 6);
    writeJpeg(path("photo.jpg"), 12, 6);
    struct Case {
        std::string entry;
        ImageFileType type;
    };
    for (const Case& c : {Case{path("RUN.TIF"), FileTypeTiff16}, Case{path("a.tif.bak/b.img"), FileTypeImg},
                          Case{path("pic.BMP"), FileTypeBmp}, Case{path("photo.jpg"), FileTypeJpeg}}) {
        SCOPED_TRACE(c.entry);
        // Reset each time, so the type comes from the entry's path and not from the open before.
        app()->m_nOpenFileType = FileTypeAny;
        app()->m_pImageMRU->add(c.entry);
        ASSERT_TRUE(runCommand(cmd::RecentFile1));
        ASSERT_NE(activeDocument(), nullptr);
        EXPECT_EQ(activeDocument()->pathName(), c.entry);
        EXPECT_EQ(app()->m_nOpenFileType, c.type);
        EXPECT_EQ(activeDocument()->m_nFileType, c.type);
    }
}

// Each BMP and raw image file its reader refuses is refused by File Open, the recent images
// and a drop with the reader's own message, before any window is made; a file that is no
// bitmap or raw image file at all gets "**Error invalid file".
TEST_F(ImageFiles, FileOpenShowsTheReadersOwnRefusal)
{
    // A palette and a 1-bit file made by PIL.
    ASSERT_EQ(run(std::string(kPython) + " -c \"import sys;from PIL import Image;"
                  "Image.new('P',(9,5),3).save(sys.argv[1]);Image.new('1',(9,5),1).save(sys.argv[2])\" " +
                  q(path("palette.bmp")) + " " + q(path("mono.bmp"))),
              "");
    // Writes a bitmap, then patches fields at their offsets. Offset 28, bits per pixel, is a
    // 16-bit field, so it is written as two bytes; a 32-bit write would also overwrite the
    // compression field at 30.
    auto bmpWith = [&](const std::string& name, std::initializer_list<std::pair<size_t, uint32_t>> fields,
                       int w = 40, int h = 40) {
        writeBmp(path(name), w, h);
        for (const auto& [at, value] : fields) {
            if (at == 28) {   // bits per pixel: 16 bits
                std::fstream f(path(name), std::ios::in | std::ios::out | std::ios::binary);
                f.seekp(28);
                f.put(char(value));
                f.put(0);
            } else {
                patch32(path(name), at, value);
            }
        }
    };
    // In the bitmap format, compression values 1 and 2 are the run-length kinds. 16 bits per pixel
    // with compression 3 is a bit-field bitmap, which is refused with the general message.
    // deep.bmp claims 32 bits per pixel.
    bmpWith("rle.bmp", {{30, 1}});
    bmpWith("rle4.bmp", {{30, 2}});
    bmpWith("565.bmp", {{28, 16}, {30, 3}});
    bmpWith("deep.bmp", {{28, 32}});
    // 1048577 x 1 is one pixel wider than the side limit of 1048576, written into a file of 4 x 1.
    bmpWith("wide.bmp", {{18, 1048577}, {22, 1}}, 4, 1);
    // Measured on rle.bmp, which is written at the same 40 x 40, so whole - 2 cuts two bytes from
    // the last row. 54 bytes hold only the two headers, and 55 hold one byte of pixels.
    const uint64_t whole = std::filesystem::file_size(path("rle.bmp"));
    for (const uint64_t cut : {uint64_t(54), uint64_t(55), uint64_t(500), whole - 2}) {
        writeBmp(path("cut" + std::to_string(cut) + ".bmp"), 40, 40);
        std::filesystem::resize_file(path("cut" + std::to_string(cut) + ".bmp"), cut);
    }
    writeRaw(path("huge.img"), 4, 4);
    // 2000000 is beyond the side limit. wide.img stays at 1048576 a side, but its 1024 rows make
    // 1073741824 pixels, four times the 268435456 allowed in all.
    patch32(path("huge.img"), kRawWidthOffset, 2000000);
    writeRaw(path("wide.img"), 4, 4);
    patch32(path("wide.img"), kRawWidthOffset, 1 << 20);
    patch32(path("wide.img"), kRawWidthOffset + 4, 1 << 10);
    writeRaw(path("flagless.img"), 8, 8);
    // One byte short of the length rawImageFileSize gives for 8 x 8. cut.img and header.img are
    // cut further, to 400 and 100 bytes.
    std::filesystem::resize_file(path("flagless.img"), rawImageFileSize(8, 8) - 1);
    writeRaw(path("cut.img"), 8, 8);
    std::filesystem::resize_file(path("cut.img"), 400);
    writeRaw(path("header.img"), 8, 8);
    std::filesystem::resize_file(path("header.img"), 100);
    std::ofstream(path("other.img"), std::ios::binary) << std::string(400, 'x');
    std::ofstream(path("other.bmp"), std::ios::binary) << std::string(400, 'x');

    const std::string kBmpOnly = ". This program reads only uncompressed 24-bit bitmap files.";
    const std::string kShort = " is shorter than the image it describes. The file may be damaged.";
    struct Case {
        const char* file;
        int filter;       // 3 Bitmap, 4 Raw Image, 1 TIFF, 5 All Files
        std::string message;   // after the path; empty: "**Error invalid file"
    };
    // Bitmap refusals are checked under Bitmap (3) and again under All Files (5). Raw refusals are
    // checked under Raw Image (4), under TIFF (1), where a file that is no TIFF is tried as a raw
    // file, and under All Files.
    const std::vector<Case> cases = {
        {"palette.bmp", 3, " is a palette bitmap file of 8 bits per pixel" + kBmpOnly},
        {"mono.bmp", 3, " is a palette bitmap file of 1 bits per pixel" + kBmpOnly},
        {"rle.bmp", 3, " is a compressed (RLE) bitmap file" + kBmpOnly},
        {"rle4.bmp", 3, " is a compressed (RLE) bitmap file" + kBmpOnly},
        {"565.bmp", 3, " is not an uncompressed 24-bit bitmap file."},
        {"deep.bmp", 3, " is a bitmap file of 32 bits per pixel" + kBmpOnly},
        {"wide.bmp", 3, " gives an image size of 1048577 x 1 pixels, beyond the largest this "
                        "program reads (1048576 pixels a side, 268435456 pixels in all, 8 GB of "
                        "frames)."},
        {"cut54.bmp", 3, kShort},
        {"cut55.bmp", 3, kShort},
        {"cut500.bmp", 3, kShort},
        {nullptr, 3, kShort},   // the last row cut: filled in below
        {"other.bmp", 3, ""},
        {"palette.bmp", 5, " is a palette bitmap file of 8 bits per pixel" + kBmpOnly},
        {"rle.bmp", 5, " is a compressed (RLE) bitmap file" + kBmpOnly},
        {"cut500.bmp", 5, kShort},
        {"other.bmp", 5, ""},
        {"huge.img", 4, " gives an image size of 2000000 x 4 pixels, which cannot be read."},
        {"wide.img", 4, " gives an image size of 1048576 x 1024 pixels, which cannot be read."},
        {"flagless.img", 4, kShort},
        {"cut.img", 4, kShort},
        {"header.img", 4, kShort},
        {"cut.img", 1, kShort},   // not a TIFF: tried as a raw image file
        {"huge.img", 5, " gives an image size of 2000000 x 4 pixels, which cannot be read."},
        {"other.img", 4, ""},
    };
    const std::string lastRow = "cut" + std::to_string(whole - 2) + ".bmp";
    for (const Case& c : cases) {
        const std::string name = c.file ? c.file : lastRow;
        SCOPED_TRACE(name);
        // An empty suffix means the plain refusal, so no path is put in front of it.
        const std::string message = c.message.empty() ? "" : path(name) + c.message;
        openRefused(path(name), c.filter, message);
        // The recent images and a drop take the type from the name and say the same.
        app()->m_pImageMRU->add(path(name));
        if (message.empty())
            messages().expect(kInvalid, fw::MsgIcon::None);
        else
            messages().expect(message);
        ASSERT_TRUE(runCommand(cmd::RecentFile1));
        messages().verify();
        if (message.empty())
            messages().expect(kInvalid, fw::MsgIcon::None);
        else
            messages().expect(message);
        mainFrame()->onDropFiles({path(name)});
        messages().verify();
        EXPECT_EQ(documentCount(), 0u);
    }
}

// A JPEG of a kind the reader does not read is refused with its reason by File Open under the
// JPEG filter and under All Files, by the recent images and by a drop, before any window is made;
// the recent list keeps what it had.
TEST_F(ImageFiles, JpegsOfKindsNotReadAreRefusedWithTheirReason)
{
    // A readable JPEG is opened first so it heads the recent list; every refusal below must leave
    // it there.
    writeJpeg(path("kept.jpg"), 8, 8);
    ASSERT_NE(open(path("kept.jpg"), 2), nullptr);
    runCommand(cmd::CloseAll);
    const std::vector<qvtest::JpegKindNotRead> kinds = qvtest::jpegKindsNotRead();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const qvtest::JpegKindNotRead& k = kinds[i];
        SCOPED_TRACE(k.what);
        const std::string file = path("kind" + std::to_string(i) + ".jpg");
        std::ofstream(file, std::ios::binary) << k.bytes;
        // Refused under the JPEG filter (2) and under All Files (5) with the same reason.
        openRefused(file, 2, file + k.reason);
        openRefused(file, 5, file + k.reason);
        EXPECT_EQ(app()->m_pImageMRU->entry(0), path("kept.jpg"));
        messages().expect(file + k.reason);
        mainFrame()->onDropFiles({file});
        messages().verify();
        EXPECT_EQ(documentCount(), 0u);
        EXPECT_EQ(app()->m_pImageMRU->entry(0), path("kept.jpg"));
    }
    // Added by hand, since no refused file ever reaches the list.
    app()->m_pImageMRU->add(path("kind0.jpg"));
    messages().expect(path("kind0.jpg") + kinds[0].reason);
    ASSERT_TRUE(runCommand(cmd::RecentFile1));
    messages().verify();
    EXPECT_EQ(documentCount(), 0u);
}

// With no room for an image's pixels the open says so once, for every type, and makes no window
// (a TIFF is then not tried as a raw image file as well).
TEST_F(ImageFiles, ImagesWithoutRoomForTheirPixelsSaySoOnce)
{
    // At 800 x 800, every type's pixels exceed 1 << 20 = 1048576 bytes: 640000 pixels at two bytes
    // is already 1280000.
    writeMonoTiff(path("mono.tif"), TiffMono16, 800, 800);
    writeMonoTiff(path("colour.tif"), TiffRgb48, 800, 800);
    writeJpeg(path("image.jpg"), 800, 800);
    writeBmp(path("image.bmp"), 800, 800);
    writeRaw(path("image.img"), 800, 800);
    const qvtest::ScopedPixelMemoryFaults noRoom({.refuseFrom = size_t(1) << 20});
    struct Case {
        const char* file;
        int filter;
    };
    // The colour TIFF under All Files and the JPEG under both filters check that an open through
    // All Files also reports the lack of room only once.
    for (const Case& c : {Case{"mono.tif", 1}, Case{"colour.tif", 5}, Case{"image.jpg", 2},
                          Case{"image.jpg", 5}, Case{"image.bmp", 3}, Case{"image.img", 4}}) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.filter));
        messages().expect("Error: could not allocate image memory", fw::MsgIcon::Error);
        fileDialogs().choose(path(c.file), c.filter);
        ASSERT_TRUE(runCommand(cmd::FileOpen));
        pump();
        messages().verify();
        EXPECT_EQ(documentCount(), 0u);
    }
}

// The pages of a TIFF go straight into a frame buffer made for as many as the file could hold;
// the document then holds the pages read, its buffer and its per-frame flags cut to them.
TEST_F(ImageFiles, TiffFramesAreThePagesReadWhateverTheFileCouldHold)
{
    constexpr int w = 24, h = 10, pages = 3;
    std::vector<std::vector<uint16_t>> counts(pages);
    for (int p = 0; p < pages; ++p)
        for (int i = 0; i < w * h; ++i)
            counts[size_t(p)].push_back(uint16_t(p * 1000 + i));
    TiffWriteJob job;
    job.kind = TiffMono16;
    job.width = w;
    job.height = h;
    job.pages = pages;
    // A long description on every page: the file's length could hold many more pages.
    job.description = std::string(5000, 'd');
    job.page = [&](int32_t p) {
        TiffPage page;
        page.mono = counts[size_t(p)];
        return page;
    };
    std::string error;
    ASSERT_TRUE(writeTiffFile(path("pages.tif"), job, error)) << error;
    // At 480 bytes a page (24 x 10 x 2), the file is longer than 30 pages' worth, more than ten
    // times the three it holds.
    ASSERT_GT(std::filesystem::file_size(path("pages.tif")) / (w * h * 2), uint64_t(10 * pages));
    CVantorDoc* doc = open(path("pages.tif"), 1);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_nFrames, pages);
    // The buffer is cut to the pages read: 2 x 24 x 10 x 3 = 1440 bytes.
    EXPECT_EQ(doc->FrameBufferBytes(), uint64_t(2 * w * h * pages));
    EXPECT_EQ(doc->m_pCorrected.size(), size_t(pages));
    EXPECT_EQ(doc->m_strDescription, job.description);
    for (int p = 0; p < pages; ++p)
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(doc->m_pPixels[size_t(p) * w * h + size_t(i)], counts[size_t(p)][size_t(i)]);
}

TEST_F(ImageFiles, DroppedFilesAreProbedByTheirOwnType)
{
    writeJpeg(path("d.jpg"), 16, 8);
    writeMonoTiff(path("d.tif"), TiffMono8, 16, 8);
    writeBmp(path("bad.jpg"), 16, 8);
    // A drop does not use this; each dropped file is probed by its own type.
    app()->m_nOpenFileType = FileTypeImg;   // the type chosen last
    mainFrame()->onDropFiles({path("d.jpg"), path("d.tif")});
    pump();
    ASSERT_EQ(documentCount(), 2u);
    // Types are looked up by path, so the order of the documents does not matter.
    std::map<std::string, ImageFileType> types;
    for (fw::Document* d : app()->docTemplate()->documents())
        types[d->pathName()] = dynamic_cast<CVantorDoc*>(d)->m_nFileType;
    EXPECT_EQ(types[path("d.jpg")], FileTypeJpeg);
    EXPECT_EQ(types[path("d.tif")], FileTypeTiff8);
    // The last file dropped heads the recent list.
    EXPECT_EQ(app()->m_pImageMRU->entry(0), path("d.tif"));
    messages().expect(kInvalid, fw::MsgIcon::None);
    // A bitmap named .jpg is probed as a JPEG and refused with the plain message.
    mainFrame()->onDropFiles({path("bad.jpg")});
    messages().verify();
    EXPECT_EQ(documentCount(), 2u);
    // Nothing is opened while a run goes on.
    qvtest::setMode(*app(), ModeFocus);
    app()->SetReady(false);
    mainFrame()->onDropFiles({path("d.jpg")});
    qvtest::setMode(*app(), ModeIdle);
    app()->SetReady(true);
    EXPECT_EQ(documentCount(), 2u);
}

// Every format of Save As from a mono acquisition, opened again and compared.
TEST_F(ImageFiles, MonoImageRoundTripsInEveryFormat)
{
    CVantorDoc* doc = acquire();
    ASSERT_NE(doc, nullptr);
    CVantorView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    // The texts are set so that the formats that keep them can be checked for them after
    // reopening.
    doc->m_strDescription = "a field of view";
    doc->m_strUser = "observer";
    const int w = doc->m_nWidth, h = doc->m_nHeight;
    // Copies of the counts and of the display bits, taken before any save, to compare the reopened
    // files with.
    const std::vector<uint16_t> frame(doc->m_pFrame, doc->m_pFrame + size_t(w) * h);
    const auto shown = view->m_pDisplayBits;

    struct Case {
        const char* name;
        int filter;
        int tiff;
        ImageFileType type;
    };
    // TIFF choice 2 writes 16 bits and choice 1 writes 8; the other formats ignore the choice.
    for (const Case& c : {Case{"m16.tif", 1, 2, FileTypeTiff16}, Case{"m8.tif", 1, 1, FileTypeTiff8},
                          Case{"m.img", 4, 0, FileTypeImg}, Case{"m.bmp", 3, 0, FileTypeBmp},
                          Case{"m.jpg", 2, 0, FileTypeJpeg}}) {
        SCOPED_TRACE(c.name);
        // Marked unsaved before each Save As, so the check after it shows that the save cleared
        // the mark.
        doc->m_bUnsaved = 1;
        ASSERT_TRUE(saveAs(doc, path(c.name), c.filter, c.tiff));
        EXPECT_EQ(doc->m_nFileType, c.type);
        EXPECT_EQ(doc->m_bUnsaved, 0);
        // The document now carries the new path and title, and the type saved also becomes the
        // application's m_nSaveFileType.
        EXPECT_EQ(doc->m_strPath, path(c.name));
        EXPECT_EQ(doc->title(), c.name);
        EXPECT_EQ(app()->m_nSaveFileType, c.type);
        EXPECT_EQ(app()->m_pImageMRU->entry(0), path(c.name));

        // Opened again from another document's point of view: a fresh window.
        const std::string copy = path(std::string("copy-") + c.name);
        std::filesystem::copy_file(path(c.name), copy);
        // TIFF copies are reopened under All Files, so the probe, not the filter, finds their
        // depth.
        CVantorDoc* back = open(copy, c.filter == 1 ? 5 : c.filter);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->m_nWidth, w);
        ASSERT_EQ(back->m_nHeight, h);
        if (c.type != FileTypeBmp && c.type != FileTypeJpeg) {
            EXPECT_EQ(back->m_strDescription, "a field of view");
            EXPECT_EQ(back->m_strUser, "observer");
        }
        double jpegError = 0;
        for (size_t i = 0; i < frame.size(); ++i) {
            switch (c.type) {
            case FileTypeTiff16:
            case FileTypeImg:
                ASSERT_EQ(back->m_pFrame[i], frame[i]) << i;
                break;
            case FileTypeTiff8:
                // An 8-bit TIFF holds bits 4 to 11 of each count: 2748 (0x0ABC) comes back as 171
                // (0xAB).
                ASSERT_EQ(back->m_pFrame[i], (frame[i] >> 4) & 0xFF) << i;
                break;
            case FileTypeBmp:
                // Bitmaps store the picture as shown: red, green and blue are bytes 2, 1 and 0 of
                // the display bits.
                ASSERT_EQ(back->m_pRgb[i].red, (shown[i] >> 16) & 0xFF) << i;
                ASSERT_EQ(back->m_pRgb[i].green, (shown[i] >> 8) & 0xFF) << i;
                ASSERT_EQ(back->m_pRgb[i].blue, shown[i] & 0xFF) << i;
                break;
            default:
                jpegError += std::abs(int(back->m_pRgb[i].green) - int((shown[i] >> 8) & 0xFF));
                break;
            }
        }
        if (c.type == FileTypeJpeg) {
            // JPEG is lossy, so only the mean difference in green is bounded, to below 8 levels.
            EXPECT_LT(jpegError / double(frame.size()), 8.0);
        }
        back->onCloseDocument();
        fw::runPendingDestruction();
    }
    // A later Save writes the same type to the same file again.
    std::filesystem::remove(path("m.jpg"));
    doc->m_bUnsaved = 1;
    ASSERT_TRUE(runCommand(cmd::FileSave));
    EXPECT_TRUE(std::filesystem::exists(path("m.jpg")));
    EXPECT_EQ(doc->m_bUnsaved, 0);

    // Independent readers agree with the program's frame.
    std::ofstream(path("frame.u16"), std::ios::binary)
        .write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size() * 2));
    // tifffile and PIL each read the 16-bit TIFF and compare it with the counts written to
    // frame.u16; both must print True.
    const std::string out = run(std::string(kPython) +
                                " -c \"import tifffile,numpy,sys;from PIL import Image;"
                                "f=numpy.fromfile(sys.argv[2],dtype='<u2').reshape(" + std::to_string(h) +
                                "," + std::to_string(w) + ");a=tifffile.imread(sys.argv[1]);"
                                "p=numpy.array(Image.open(sys.argv[1]));"
                                "print((a==f).all(),(p==f).all())\" " + q(path("m16.tif")) + " " +
                                q(path("frame.u16")));
    EXPECT_EQ(out, "True True\n");
    // identify must report the width, the height and 8 bits per channel for both the bitmap and
    // the JPEG.
    EXPECT_EQ(run("identify -format '%w %h %z' " + q(path("m.bmp"))),
              std::to_string(w) + " " + std::to_string(h) + " 8");
    EXPECT_EQ(run("identify -format '%w %h %z' " + q(path("m.jpg"))),
              std::to_string(w) + " " + std::to_string(h) + " 8");
    // tiffinfo confirms the 8-bit depth and that the description reached the file.
    const std::string info = run("tiffinfo " + q(path("m8.tif")));
    EXPECT_NE(info.find("Bits/Sample: 8"), std::string::npos) << info;
    EXPECT_NE(info.find("ImageDescription: a field of view"), std::string::npos) << info;
}

TEST_F(ColourImageFiles, ColourImageRoundTripsInEveryFormat)
{
    CVantorDoc* doc = acquire();
    ASSERT_NE(doc, nullptr);
    CVantorView* view = viewOf(doc);
    ASSERT_TRUE(view && view->m_bColor);
    const int w = doc->m_nWidth, h = doc->m_nHeight;
    // The colour pixels and display bits before any save; every format is compared with one of the
    // two.
    const std::vector<Rgb48Pixel> rgb(doc->m_pRgb.begin(), doc->m_pRgb.end());
    const auto shown = view->m_pDisplayBits;
    ASSERT_EQ(rgb.size(), size_t(w) * h);

    struct Case {
        const char* name;
        int filter;
        int tiff;
        ImageFileType type;
    };
    // TIFF choices 4, 3, 2 and 1 give 48, 24, 16 and 8 bits. 16 and 8 bits store the mosaic
    // counts, not the colour picture.
    for (const Case& c : {Case{"c48.tif", 1, 4, FileTypeTiff48}, Case{"c24.tif", 1, 3, FileTypeTiff24},
                          Case{"c16.tif", 1, 2, FileTypeTiff16}, Case{"c8.tif", 1, 1, FileTypeTiff8},
                          Case{"c.img", 4, 0, FileTypeImg}, Case{"c.bmp", 3, 0, FileTypeBmp},
                          Case{"c.jpg", 2, 0, FileTypeJpeg}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(saveAs(doc, path(c.name), c.filter, c.tiff));
        EXPECT_EQ(doc->m_nFileType, c.type);
        const std::string copy = path(std::string("copy-") + c.name);
        std::filesystem::copy_file(path(c.name), copy);
        CVantorDoc* back = open(copy, c.filter == 1 ? 5 : c.filter);
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->m_nWidth, w);
        ASSERT_EQ(back->m_nHeight, h);
        // The mono TIFFs hold the raw mosaic counts; the raw file keeps its colour flag.
        EXPECT_EQ(back->m_bColor & 0xFF, c.type == FileTypeTiff16 || c.type == FileTypeTiff8 ? 0 : 1);
        double jpegError = 0;
        for (size_t i = 0; i < rgb.size(); ++i) {
            const Rgb48Pixel got = back->m_pRgb[i];
            const uint32_t s = shown[i];
            switch (c.type) {
            case FileTypeTiff48:
                ASSERT_TRUE(got.red == rgb[i].red && got.green == rgb[i].green && got.blue == rgb[i].blue) << i;
                break;
            case FileTypeTiff16:
            case FileTypeImg:
                ASSERT_EQ(back->m_pFrame[i], doc->m_pFrame[i]) << i;   // the raw mosaic counts
                break;
            case FileTypeTiff8:
                ASSERT_EQ(back->m_pFrame[i], (doc->m_pFrame[i] >> 4) & 0xFF) << i;
                break;
            case FileTypeJpeg:
                jpegError += std::abs(int(got.red) - int((s >> 16) & 0xFF));
                break;
            // The bitmap case, which must hold the displayed colours exactly.
            default:
                ASSERT_TRUE(got.red == ((s >> 16) & 0xFF) && got.green == ((s >> 8) & 0xFF) &&
                            got.blue == (s & 0xFF))
                    << i;
                break;
            }
        }
        if (c.type == FileTypeJpeg) {
            EXPECT_LT(jpegError / double(rgb.size()), 8.0);
        }
        // tifffile must see three samples per pixel and the same 16-bit values, written to rgb.u16
        // at 6 bytes per pixel.
        if (c.type == FileTypeTiff48) {
            std::ofstream(path("rgb.u16"), std::ios::binary)
                .write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size() * 6));
            EXPECT_EQ(run(std::string(kPython) +
                          " -c \"import tifffile,numpy,sys;f=numpy.fromfile(sys.argv[2],dtype='<u2')"
                          ".reshape(" + std::to_string(h) + "," + std::to_string(w) +
                          ",3);a=tifffile.imread(sys.argv[1]);print(a.shape[2],(a==f).all())\" " +
                          q(path(c.name)) + " " + q(path("rgb.u16"))),
                      "3 True\n");
        }
        back->onCloseDocument();
        fw::runPendingDestruction();
    }
}

TEST_F(ColourImageFiles, ColourFileWithoutMonoPixelsOffersOnlyColourTiffs)
{
    writeMonoTiff(path("c24.tif"), TiffRgb24, 20, 10);
    CVantorDoc* doc = open(path("c24.tif"), 1);
    ASSERT_NE(doc, nullptr);
    // Opened from a 24-bit TIFF, the document has no counts. The 8- and 16-bit formats are
    // therefore disabled, and the dialog starts on 24 bits, choice 3.
    EXPECT_FALSE(doc->HasMonoPixels());
    bool seen = false;
    modal = [&](fw::Dialog& d) {
        auto* format = dynamic_cast<CTiffFormatDlg*>(&d);
        if (!format)
            return fw::IdCancel;
        seen = true;
        EXPECT_EQ(format->m_nChoice, 3);
        EXPECT_TRUE(format->isItemChecked(CTiffFormatDlg::Id24Bit));
        EXPECT_FALSE(format->control(CTiffFormatDlg::Id8Bit)->isEnabled());
        EXPECT_FALSE(format->control(CTiffFormatDlg::Id16Bit)->isEnabled());
        EXPECT_TRUE(format->control(CTiffFormatDlg::Id48Bit)->isEnabled());
        return fw::IdCancel;
    };
    fileDialogs().choose(path("again.tif"), 1);
    // A cancelled format saves nothing.
    EXPECT_FALSE(doc->SaveImageAs());
    EXPECT_TRUE(seen);
    EXPECT_FALSE(std::filesystem::exists(path("again.tif")));
    // The document's type stays that of the file it came from.
    EXPECT_EQ(doc->m_nFileType, FileTypeTiff24);
    modal = nullptr;
}

TEST_F(ImageFiles, SaveAsProposesTheTitleAndTheFilterOfTheType)
{
    CVantorDoc* doc = acquire();
    ASSERT_NE(doc, nullptr);
    // A new acquisition has no file type yet, so Save As offers filter index 0.
    EXPECT_EQ(doc->m_nFileType, FileTypeAny);
    bool seen = false;
    modal = [&](fw::Dialog& d) {
        auto* format = dynamic_cast<CTiffFormatDlg*>(&d);
        seen = format != nullptr;
        if (format) {
            // A new acquisition starts on 16 bits; a mono image has no colour formats.
            EXPECT_EQ(format->m_nChoice, 2);
            EXPECT_TRUE(format->isItemChecked(CTiffFormatDlg::Id16Bit));
            EXPECT_FALSE(format->control(CTiffFormatDlg::Id24Bit)->isEnabled());
            EXPECT_FALSE(format->control(CTiffFormatDlg::Id48Bit)->isEnabled());
        }
        return fw::IdCancel;
    };
    fileDialogs().choose(path("x.tif"), 1);
    ASSERT_TRUE(runCommand(cmd::FileSave));   // no path yet: Save As
    EXPECT_TRUE(seen);
    const fw::FileDialogRequest& r = fileDialogs().requests().back();
    EXPECT_FALSE(r.open);
    EXPECT_TRUE(r.overwritePrompt);
    EXPECT_EQ(r.filter, kSaveFilter);
    EXPECT_EQ(r.defaultExtension, ".tif");
    // The proposed name is the window title, and the dialog is asked to confirm any overwrite.
    EXPECT_EQ(r.fileName, doc->title());
    EXPECT_EQ(r.filterIndex, 0);
    EXPECT_EQ(doc->m_nFileType, FileTypeAny);   // Cancel in the format dialog changes nothing
    EXPECT_EQ(doc->m_bUnsaved, 1);
    modal = nullptr;
    // With a type set, the filter index follows it: a bitmap gives 3.
    doc->m_nFileType = FileTypeBmp;
    fileDialogs().cancel();
    ASSERT_TRUE(runCommand(cmd::FileSaveAs));
    EXPECT_EQ(fileDialogs().requests().back().filterIndex, 3);
}

TEST_F(ImageFiles, SavesThatCannotBeWrittenAreReportedAndLeaveTheImageUnsaved)
{
    CVantorDoc* doc = acquire();
    ASSERT_NE(doc, nullptr);
    const std::string title = doc->title();
    struct Case {
        const char* name;
        int filter;
        std::string message;
    };
    // A folder that does not exist. The TIFF and raw writers name the file; bitmap and JPEG give
    // the plain refusal.
    const std::string missing = path("no-folder/");
    for (const Case& c : {Case{"x.tif", 1, "Cannot create the file " + missing + "x.tif. The image has not been saved."},
                          Case{"x.img", 4, "Cannot create the file " + missing + "x.img."},
                          Case{"x.bmp", 3, "**Error invalid file"},
                          Case{"x.jpg", 2, "**Error invalid file"}}) {
        SCOPED_TRACE(c.name);
        messages().expect(c.message);
        EXPECT_FALSE(saveAs(doc, missing + c.name, c.filter, 2));
        messages().verify();
        EXPECT_EQ(doc->m_bUnsaved, 1);
        // A failed save leaves no path, so the next Save still has to go through Save As.
        EXPECT_TRUE(doc->m_strPath.empty());
        EXPECT_EQ(doc->title(), title);
        for (int i = 0; i < 4; ++i)
            EXPECT_NE(app()->m_pImageMRU->entry(i), missing + c.name);
    }
    // A folder that cannot be written (under a plain file, so that it holds for root too).
    std::ofstream(path("plain")) << "x";
    messages().expect("Cannot create the file " + path("plain/x.tif") + ". The image has not been saved.");
    EXPECT_FALSE(saveAs(doc, path("plain/x.tif"), 1, 2));
    messages().verify();
    EXPECT_EQ(doc->m_bUnsaved, 1);
    // A device under the name is never written to.
    if (std::filesystem::exists("/dev/full")) {
        messages().expect("**Error invalid file");
        EXPECT_FALSE(saveAs(doc, "/dev/full", 3));
        messages().verify();
        EXPECT_EQ(doc->m_bUnsaved, 1);
        EXPECT_NE(app()->m_pImageMRU->entry(0), "/dev/full");
    }
    // A disk that fills half way through each save: the file saved before stays as it was.
    for (const Case& c : {Case{"full.tif", 1, ""}, Case{"full.img", 4, ""}, Case{"full.bmp", 3, ""}}) {
        SCOPED_TRACE(c.name);
        // Saved once first, to have a known file to compare with after the failed save.
        ASSERT_TRUE(saveAs(doc, path(c.name), c.filter, 2));
        const std::string before = readAll(path(c.name));
        doc->m_bUnsaved = 1;
        messages().expect("Error writing the file " + path(c.name) + ". The image has not been saved.");
        {
            // A file size limit of half the saved file, so the next save fails part way through.
            // The limit is lifted when this block ends.
            qvtest::FileSizeLimit disk(before.size() / 2);
            ASSERT_TRUE(disk.set());
            // Passes if the command fails or the document stays unsaved, whichever way the failure
            // shows.
            EXPECT_FALSE(runCommand(cmd::FileSave) && doc->m_bUnsaved == 0);
        }
        messages().verify();
        EXPECT_EQ(doc->m_bUnsaved, 1);
        EXPECT_EQ(readAll(path(c.name)), before);
        // No name in the folder may hold "." followed by the file's name, so nothing made for the
        // failed save stays behind.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString()))
            EXPECT_EQ(entry.path().filename().string().find(std::string(".") + c.name), std::string::npos)
                << entry.path();
    }
}

// A file the user may not write, a disk that fills at the end of the save, and a name as long
// as the file system takes, in every type.
TEST_F(ImageFiles, ProtectedFilesFullDisksAndLongNamesInEveryType)
{
    CVantorDoc* doc = acquire();
    ASSERT_NE(doc, nullptr);
    struct Case {
        const char* extension;
        int filter;
    };
    for (const Case& c : {Case{".tif", 1}, Case{".img", 4}, Case{".bmp", 3}, Case{".jpg", 2}}) {
        SCOPED_TRACE(c.extension);
        const std::string file = path(std::string("kept") + c.extension);
        ASSERT_TRUE(saveAs(doc, file, c.filter, 2));
        const std::string before = readAll(file);
        ASSERT_FALSE(before.empty());

        // 0444 lets everyone read and no one write. The save must refuse and leave both content
        // and mode as they were. 0644 is then put back, so the later saves can replace the file.
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        doc->m_bUnsaved = 1;
        messages().expect("The file " + file + " is write-protected. The image has not been saved.");
        EXPECT_FALSE(doc->SaveImage());
        messages().verify();
        EXPECT_EQ(doc->m_bUnsaved, 1);
        EXPECT_EQ(readAll(file), before);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0444u);
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

        {
            files::FileSystemFaults full;
            // ENOSPC at the final step of the save: the message names the full disk, and the
            // earlier file stays.
            full.commit = ENOSPC;
            const qvtest::ScopedFileSystemFaults faults(full);
            messages().expect("Error writing the file " + file +
                              ": the disk is full. The image has not been saved.");
            EXPECT_FALSE(doc->SaveImage());
            messages().verify();
        }
        EXPECT_EQ(doc->m_bUnsaved, 1);
        EXPECT_EQ(readAll(file), before);

        // 255 bytes, the longest name a folder here takes, saved and saved again.
        const std::string longName = path(std::string(255 - 4, 'n') + c.extension);
        ASSERT_TRUE(saveAs(doc, longName, c.filter, 2));
        ASSERT_TRUE(doc->SaveImage());
        EXPECT_EQ(readAll(longName).size(), before.size());
    }
    // No ".saving-" file may remain after any of the failures or saves above.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString()))
        EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos) << entry.path();
}

// A folder whose file system makes unnamed temporary files but refuses every link: every type
// is saved new and saved again over itself, and nothing else stays in the folder.
TEST_F(ImageFiles, EveryTypeIsSavedWhereUnnamedFilesCannotBeLinked)
{
    CVantorDoc* doc = acquire();
    ASSERT_NE(doc, nullptr);
    // Links of unnamed files fail with EPERM for the whole test, yet every save must still put its
    // file in place.
    files::FileSystemFaults noLinks;
    noLinks.unnamedLink = EPERM;
    const qvtest::ScopedFileSystemFaults faults(noLinks);
    struct Case {
        const char* name;
        int filter;
    };
    for (const Case& c : {Case{"linkless.tif", 1}, Case{"linkless.img", 4}, Case{"linkless.bmp", 3},
                          Case{"linkless.jpg", 2}}) {
        SCOPED_TRACE(c.name);
        doc->m_bUnsaved = 1;
        ASSERT_TRUE(saveAs(doc, path(c.name), c.filter, 2));
        EXPECT_EQ(doc->m_bUnsaved, 0);
        const std::string first = readAll(path(c.name));
        EXPECT_FALSE(first.empty());
        doc->m_bUnsaved = 1;
        ASSERT_TRUE(doc->SaveImage());
        EXPECT_EQ(doc->m_bUnsaved, 0);
        // The second save replaces the file with one of the same length.
        EXPECT_EQ(readAll(path(c.name)).size(), first.size());
    }
    // The folder holds only the four files, so no temporary file survives either save.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"linkless.bmp", "linkless.img", "linkless.jpg",
                                               "linkless.tif"}));
}

TEST_F(ImageFiles, TheSaveQuestionOnClosingAnImageWindow)
{
    CVantorDoc* doc = acquire(true);
    ASSERT_NE(doc, nullptr);
    const std::string question = "Do you want to save " + doc->title() + "?";
    // The document's first frame; closing it is what asks the question.
    fw::ChildFrame* frame = doc->frames().front();

    // Cancel keeps the window.
    messages().expect(question, fw::MsgIcon::Question, fw::MsgButtons::YesNoCancel, fw::MsgAnswer::Cancel);
    frame->close();
    messages().verify();
    pump();
    EXPECT_EQ(documentCount(), 1u);
    // Yes with a cancelled file dialog keeps it too, unsaved.
    messages().expect(question, fw::MsgIcon::Question, fw::MsgButtons::YesNoCancel, fw::MsgAnswer::Yes);
    fileDialogs().cancel();
    frame->close();
    messages().verify();
    pump();
    EXPECT_EQ(documentCount(), 1u);
    EXPECT_EQ(doc->m_bUnsaved, 1);
    // Yes with a file saves it and closes.
    messages().expect(question, fw::MsgIcon::Question, fw::MsgButtons::YesNoCancel, fw::MsgAnswer::Yes);
    // Yes on a document with no path goes through Save As, so a path is chosen first. The frame
    // then closes and is destroyed when pending destruction runs.
    fileDialogs().choose(path("kept.img"), 4);
    frame->close();
    messages().verify();
    // Destruction of closed windows is deferred, so it is run before the documents are counted.
    fw::runPendingDestruction();
    pump();
    EXPECT_EQ(documentCount(), 0u);
    EXPECT_TRUE(std::filesystem::exists(path("kept.img")));

    // No closes without saving.
    doc = acquire(true);
    ASSERT_NE(doc, nullptr);
    messages().expect("Do you want to save " + doc->title() + "?", fw::MsgIcon::Question,
                      fw::MsgButtons::YesNoCancel, fw::MsgAnswer::No);
    doc->frames().front()->close();
    messages().verify();
    fw::runPendingDestruction();
    pump();
    EXPECT_EQ(documentCount(), 0u);

    // Save On Close off and unchanged texts: no question.
    doc = acquire(false);
    ASSERT_NE(doc, nullptr);
    doc->frames().front()->close();
    fw::runPendingDestruction();
    pump();
    EXPECT_EQ(documentCount(), 0u);
}

TEST_F(ImageFiles, ClosingTheMainWindowAsksForEachUnsavedImage)
{
    CVantorDoc* first = acquire(true);
    CVantorDoc* second = acquire(true);
    ASSERT_TRUE(first && second);
    const std::string q1 = "Do you want to save " + first->title() + "?";
    const std::string q2 = "Do you want to save " + second->title() + "?";
    // Cancel on the first keeps everything, and the program running.
    messages().expect(q1, fw::MsgIcon::Question, fw::MsgButtons::YesNoCancel, fw::MsgAnswer::Cancel);
    // The question comes for each unsaved image in turn. Cancel on the first stops there, without
    // asking about the second.
    mainFrame()->close();
    messages().verify();
    EXPECT_TRUE(mainFrame()->isVisible());
    EXPECT_EQ(documentCount(), 2u);
    EXPECT_EQ(app()->QuitRequest(), 0);
    // Close All with No on both closes both without saving.
    messages().expect(q1, fw::MsgIcon::Question, fw::MsgButtons::YesNoCancel, fw::MsgAnswer::No);
    messages().expect(q2, fw::MsgIcon::Question, fw::MsgButtons::YesNoCancel, fw::MsgAnswer::No);
    ASSERT_TRUE(runCommand(cmd::CloseAll));
    messages().verify();
    fw::runPendingDestruction();
    EXPECT_EQ(documentCount(), 0u);

    first = acquire(true);
    second = acquire(true);
    ASSERT_TRUE(first && second);
    messages().expect("Do you want to save " + first->title() + "?", fw::MsgIcon::Question,
                      fw::MsgButtons::YesNoCancel, fw::MsgAnswer::Yes);
    messages().expect("Do you want to save " + second->title() + "?", fw::MsgIcon::Question,
                      fw::MsgButtons::YesNoCancel, fw::MsgAnswer::No);
    // Yes on the first, which has no path, goes through Save As, so a path is chosen beforehand.
    // No on the second closes it unsaved, and the main window then hides.
    fileDialogs().choose(path("first.img"), 4);
    mainFrame()->close();
    messages().verify();
    EXPECT_FALSE(mainFrame()->isVisible());
    EXPECT_TRUE(std::filesystem::exists(path("first.img")));
}

TEST_F(ImageFiles, ImageInformationChangesMarkTheImageUnsaved)
{
    // The raw file's description is "raw", which the dialog must show. Texts left as they were
    // must not mark the document.
    writeRaw(path("i.img"), 8, 8);
    CVantorDoc* doc = open(path("i.img"), 4);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_bUnsaved, 0);
    auto answer = [&](std::string user, std::string description) {
        modal = [user, description](fw::Dialog& d) {
            auto* info = dynamic_cast<CImageInfoDlg*>(&d);
            if (!info)
                return fw::IdCancel;
            EXPECT_EQ(info->itemText(CImageInfoDlg::IdDescription), "raw");
            d.setItemText(CImageInfoDlg::IdUser, user);
            d.setItemText(CImageInfoDlg::IdDescription, description);
            d.onOK();
            return fw::IdOk;
        };
    };
    // Unchanged texts do not mark it.
    answer("", "raw");
    ASSERT_TRUE(runCommand(cmd::ImageInfo));
    EXPECT_EQ(doc->m_bUnsaved, 0);
    EXPECT_EQ(doc->m_bInfoChanged, 0);
    // A changed user text sets both the unsaved mark and m_bInfoChanged.
    answer("me", "raw");
    ASSERT_TRUE(runCommand(cmd::ImageInfo));
    EXPECT_EQ(doc->m_strUser, "me");
    EXPECT_EQ(doc->m_bUnsaved, 1);
    EXPECT_EQ(doc->m_bInfoChanged, 1);
    // Changed texts ask before closing even with Save On Close off.
    half(app()->m_activeExperiment.saveOnClose, doc->m_nHalf) = 0;
    // Yes saves to i.img, the path the document already has, so no file dialog is needed.
    messages().expect("Do you want to save i.img?", fw::MsgIcon::Question, fw::MsgButtons::YesNoCancel,
                      fw::MsgAnswer::Yes);
    doc->frames().front()->close();
    messages().verify();
    fw::runPendingDestruction();
    EXPECT_EQ(documentCount(), 0u);
    RawImageContent content;
    std::string error;
    // Read straight from the file with the raw reader, so the user text saved is checked, not the
    // document's copy.
    ASSERT_TRUE(readRawImage(path("i.img"), content, error)) << error;
    EXPECT_EQ(content.user, "me");
    modal = nullptr;
}

TEST_F(ImageFiles, SequenceShownInSequenceControlIsSavedAsOnePagePerFrame)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    e.sequenceFrames[0] = 3;
    e.imageType[0] = ImageRaw;
    e.exposureTime[0] = 0.1;
    e.autoExposure[0] = 0;
    e.reuseWindow[0] = 0;
    e.saveOnClose[0] = 0;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
    CVantorDoc* doc = activeDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_nFrames, 3);
    ASSERT_EQ(doc->m_bSequenceShown, 1);
    const size_t n = size_t(doc->m_nWidth) * doc->m_nHeight;
    const std::vector<uint16_t> frames(doc->m_pPixels.begin(), doc->m_pPixels.begin() + 3 * n);
    // The title without the frame suffix that follows its first blank while Sequence Control is
    // shown.
    const std::string base = doc->title().substr(0, doc->title().find(' '));
    // Choice 2, 16 bits, keeps the counts unchanged, so the pages can be compared with the frames
    // exactly.
    ASSERT_TRUE(saveAs(doc, path("seq.tif"), 1, 2));
    // The proposed name leaves out the frame suffix of the title.
    EXPECT_EQ(fileDialogs().requests().back().fileName, base);
    TiffImage image;
    std::string error;
    ASSERT_EQ(readTiffFile(path("seq.tif"), image, error), TiffRead) << error;
    ASSERT_EQ(image.frames, 3);
    EXPECT_TRUE(std::ranges::equal(image.mono, frames));
    // Frames 0 and 1 differ, so pages written in the wrong order would be caught.
    EXPECT_FALSE(std::equal(frames.begin(), frames.begin() + n, frames.begin() + n));   // frames differ
    std::filesystem::copy_file(path("seq.tif"), path("seq-copy.tif"));
    CVantorDoc* back = open(path("seq-copy.tif"), 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nFrames, 3);
    EXPECT_TRUE(std::equal(frames.begin(), frames.end(), back->m_pPixels.begin()));
}

// Save As of a sequence kept under a path proposes that path with the name cut before its first
// blank (the frame suffix of the title, or a blank of the name): never a cut inside the folder.
TEST_F(ImageFiles, SequenceInAFolderWithABlankIsProposedInThatFolder)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    e.sequenceFrames[0] = 2;
    e.imageType[0] = ImageRaw;
    e.exposureTime[0] = 0.1;
    e.autoExposure[0] = 0;
    e.reuseWindow[0] = 0;
    e.saveOnClose[0] = 0;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
    CVantorDoc* doc = activeDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_bSequenceShown, 1);
    struct Case {
        const char* folder;
        const char* name;
        const char* proposed;
    };
    // Worked cases. "seq one.tif" is proposed as "seq"; "seq.tif" has no blank and is kept. " seq
    // one.tif" begins with its blank and is kept whole rather than cut to nothing. The blanks of
    // "my folder/a b" are passed over, and "two words here.tif" gives "two".
    for (const Case& c : {Case{"seq/my images", "seq one.tif", "seq"},
                          Case{"seq/my images", "seq.tif", "seq.tif"},
                          Case{"seq/my images", " seq one.tif", " seq one.tif"},
                          Case{"my folder/a b", "two words here.tif", "two"},
                          Case{"plain", "seq one.tif", "seq"}}) {
        SCOPED_TRACE(std::string(c.folder) + "/" + c.name);
        const std::string folder = path(c.folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(saveAs(doc, folder + "/" + c.name, 1, 2));
        ASSERT_TRUE(std::filesystem::is_regular_file(folder + "/" + c.name));
        // Cancelled, so only the name proposed by the second Save As is looked at.
        fileDialogs().cancel();
        EXPECT_FALSE(doc->SaveImageAs());
        EXPECT_EQ(fileDialogs().requests().back().fileName, folder + "/" + c.proposed);
    }
    // Without Sequence Control the path is proposed whole.
    ASSERT_TRUE(runCommand(cmd::SequenceControl));
    // The command turns Sequence Control off.
    ASSERT_EQ(doc->m_bSequenceShown, 0);
    fileDialogs().cancel();
    EXPECT_FALSE(doc->SaveImageAs());
    EXPECT_EQ(fileDialogs().requests().back().fileName, path("plain") + "/seq one.tif");
}

// What a document holds, for comparing it with another: every frame's counts of an image with
// counts of its own, else every colour page.
struct HeldPixels {
    int frames = 0, width = 0, height = 0;
    std::vector<uint16_t> mono;
    std::vector<Rgb48Pixel> rgb;
    bool operator==(const HeldPixels& o) const
    {
        // Rgb48Pixel values are compared channel by channel.
        auto same = [](const Rgb48Pixel& a, const Rgb48Pixel& b) {
            return a.red == b.red && a.green == b.green && a.blue == b.blue;
        };
        return frames == o.frames && width == o.width && height == o.height && mono == o.mono &&
               std::equal(rgb.begin(), rgb.end(), o.rgb.begin(), o.rgb.end(), same);
    }
};

HeldPixels heldPixels(const CVantorDoc& doc)
{
    HeldPixels h;
    h.frames = doc.m_nFrames;
    h.width = doc.m_nWidth;
    h.height = doc.m_nHeight;
    const size_t n = size_t(doc.m_nWidth) * doc.m_nHeight;
    // m_pRgbPages is read only when there is more than one frame; a single colour image is read
    // from m_pRgb.
    if (doc.HasMonoPixels())
        h.mono.assign(doc.m_pPixels.begin(), doc.m_pPixels.begin() + std::ptrdiff_t(n * doc.m_nFrames));
    else if (doc.m_nFrames > 1)
        h.rgb.assign(doc.m_pRgbPages.begin(), doc.m_pRgbPages.end());
    else
        h.rgb.assign(doc.m_pRgb.begin(), doc.m_pRgb.end());
    return h;
}

// Every type the program reads without loss, from files it made and from files other tools
// made: opened, saved in its own type, opened again, twice over; the pixels never change.
TEST_F(ImageFiles, EveryLosslessFileSavedAgainInItsOwnTypeKeepsItsPixels)
{
    // The program's own: an acquisition as 16-bit and 8-bit TIFF, raw and bitmap files, binned
    // so that its five files cost little.
    half(app()->m_activeExperiment.serialBinning, SettingsAcquire) = 4;
    half(app()->m_activeExperiment.parallelBinning, SettingsAcquire) = 4;
    CVantorDoc* acquired = acquire();
    ASSERT_NE(acquired, nullptr);
    ASSERT_EQ(acquired->m_nWidth, 1392 / 4);
    ASSERT_TRUE(saveAs(acquired, path("own16.tif"), 1, 2));
    ASSERT_TRUE(saveAs(acquired, path("own8.tif"), 1, 1));
    ASSERT_TRUE(saveAs(acquired, path("own.img"), 4));
    ASSERT_TRUE(saveAs(acquired, path("own.bmp"), 3));
    // TIFF choice 3, 24 bits, from a mono acquisition.
    ASSERT_TRUE(saveAs(acquired, path("own24.tif"), 1, 3));
    acquired->onCloseDocument();
    fw::runPendingDestruction();
    // Other tools': grey and RGB of both depths, several pages, both byte orders, bitmaps
    // stored bottom-up (PIL) and top-down.
    const std::string script =
        "import numpy,tifffile,struct,sys\nfrom PIL import Image\nd=sys.argv[1]\n"
        "r=numpy.random.default_rng(5)\n"
        "tifffile.imwrite(d+'/g8.tif',r.integers(0,256,(20,30),dtype=numpy.uint8))\n"
        "tifffile.imwrite(d+'/g16.tif',r.integers(0,65536,(20,30),dtype=numpy.uint16))\n"
        "tifffile.imwrite(d+'/g16be.tif',r.integers(0,65536,(20,30),dtype=numpy.uint16),byteorder='>')\n"
        "tifffile.imwrite(d+'/g16pages.tif',r.integers(0,65536,(3,20,30),dtype=numpy.uint16),photometric='minisblack')\n"
        "tifffile.imwrite(d+'/g8pages.tif',r.integers(0,256,(2,20,30),dtype=numpy.uint8),photometric='minisblack')\n"
        "tifffile.imwrite(d+'/c24.tif',r.integers(0,256,(20,30,3),dtype=numpy.uint8),photometric='rgb')\n"
        "tifffile.imwrite(d+'/c48.tif',r.integers(0,65536,(20,30,3),dtype=numpy.uint16),photometric='rgb')\n"
        "tifffile.imwrite(d+'/c48be.tif',r.integers(0,65536,(20,30,3),dtype=numpy.uint16),photometric='rgb',byteorder='>')\n"
        "tifffile.imwrite(d+'/c48pages.tif',r.integers(0,65536,(3,20,30,3),dtype=numpy.uint16),photometric='rgb')\n"
        "tifffile.imwrite(d+'/c24pages.tif',r.integers(0,256,(2,20,30,3),dtype=numpy.uint8),photometric='rgb')\n"
        "a=r.integers(0,256,(20,30,3),dtype=numpy.uint8)\n"
        "Image.fromarray(a).save(d+'/up.bmp')\n"
        "rows=b''.join(a[y,:,::-1].tobytes()+b'\\0'*2 for y in range(20))\n"
        "hdr=b'BM'+struct.pack('<IHHI',54+len(rows),0,0,54)+struct.pack('<IiiHHIIiiII',40,30,-20,1,24,0,0,0,0,0,0)\n"
        "open(d+'/down.bmp','wb').write(hdr+rows)\n";
    std::ofstream(path("make.py")) << script;
    ASSERT_EQ(run(std::string(kPython) + " " + q(path("make.py")) + " " + q(dir.path().toStdString())), "");
    // A 24-bit BMP3 of one colour with one point of another, and a 16-bit big-endian gradient
    // TIFF, both made by the convert tool.
    ASSERT_EQ(run("convert -size 30x20 xc:'rgb(10,200,30)' -fill 'rgb(250,5,90)' -draw 'point 3,4' -type truecolor BMP3:" +
                  q(path("magick.bmp"))), "");
    ASSERT_EQ(run("convert -size 30x20 gradient: -depth 16 -define tiff:endian=msb " + q(path("magick16.tif"))), "");

    struct Case {
        const char* name;
        int filter;
        ImageFileType type;
        int frames;
    };
    for (const Case& c : {Case{"own16.tif", 1, FileTypeTiff16, 1}, Case{"own8.tif", 1, FileTypeTiff8, 1},
                          Case{"own.img", 4, FileTypeImg, 1}, Case{"own.bmp", 3, FileTypeBmp, 1},
                          Case{"own24.tif", 1, FileTypeTiff24, 1}, Case{"g8.tif", 1, FileTypeTiff8, 1},
                          Case{"g16.tif", 1, FileTypeTiff16, 1}, Case{"g16be.tif", 1, FileTypeTiff16, 1},
                          Case{"g16pages.tif", 1, FileTypeTiff16, 3}, Case{"g8pages.tif", 1, FileTypeTiff8, 2},
                          Case{"c24.tif", 1, FileTypeTiff24, 1}, Case{"c48.tif", 1, FileTypeTiff48, 1},
                          Case{"c48be.tif", 1, FileTypeTiff48, 1}, Case{"c48pages.tif", 1, FileTypeTiff48, 3},
                          Case{"c24pages.tif", 1, FileTypeTiff24, 2}, Case{"up.bmp", 3, FileTypeBmp, 1},
                          Case{"down.bmp", 3, FileTypeBmp, 1}, Case{"magick.bmp", 3, FileTypeBmp, 1},
                          Case{"magick16.tif", 1, FileTypeTiff16, 1}}) {
        SCOPED_TRACE(c.name);
        const std::string copy = path(std::string("again-") + c.name);
        // Saved over a copy, so the source files stay for the independent comparison at the end.
        std::filesystem::copy_file(path(c.name), copy);
        // Each case states the type and frame count the probe must find: big-endian files read as
        // the same types, and pages become frames.
        CVantorDoc* doc = open(copy, c.filter);
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->m_nFileType, c.type);
        ASSERT_EQ(doc->m_nFrames, c.frames);
        const HeldPixels original = heldPixels(*doc);
        // Two rounds of File Save and reopening, so a save that changes pixels, or changes them
        // only the second time, is caught against the first reading.
        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE(save);
            // File Save writes the file's own type back to it.
            ASSERT_EQ(activeDocument(), doc);
            ASSERT_TRUE(runCommand(cmd::FileSave));
            doc->onCloseDocument();
            fw::runPendingDestruction();
            doc = open(copy, c.filter);
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(doc->m_nFileType, c.type);
            EXPECT_TRUE(heldPixels(*doc) == original);
        }
        doc->onCloseDocument();
        fw::runPendingDestruction();
    }
    // An independent reader sees the 8-bit file's own values after the saves.
    EXPECT_EQ(run(std::string(kPython) + " -c \"import tifffile,sys;a=tifffile.imread(sys.argv[1]);"
                  "b=tifffile.imread(sys.argv[2]);print((a==b).all())\" " + q(path("g8.tif")) + " " +
                  q(path("again-g8.tif"))),
              "True\n");
}

// A sequence saved as TIFF writes every frame, with Sequence Control shown or not, and leaves
// the frame shown, its number and the title as they were; the title takes the file's name.
TEST_F(ImageFiles, SequenceSavedAsTiffWritesEveryFrameAndKeepsTheCurrentOne)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    e.sequenceFrames[0] = 3;
    e.imageType[0] = ImageRaw;
    e.exposureTime[0] = 0.1;
    e.autoExposure[0] = 0;
    e.reuseWindow[0] = 0;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
    CVantorDoc* doc = activeDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_nFrames, 3);
    const size_t n = size_t(doc->m_nWidth) * doc->m_nHeight;
    // The three frames' counts before any save, which are the pages every TIFF below must hold.
    const std::vector<uint16_t> frames(doc->m_pPixels.begin(), doc->m_pPixels.begin() + 3 * n);
    auto pagesOf = [&](const std::string& p) {
        TiffImage image;
        std::string error;
        EXPECT_EQ(readTiffFile(p, image, error), TiffRead) << error;
        return std::vector<uint16_t>(image.mono.begin(), image.mono.end());
    };

    // Shown, on frame 1.
    CSequenceDlg* sequence = doc->m_pSequenceDlg.get();
    ASSERT_TRUE(doc->m_bSequenceShown && sequence && sequence->window());
    // Steps the sequence to frame 1, whose counts start n pixels into m_pPixels.
    sequence->OnDeltaPosFrame(1);
    const std::string base = doc->title().substr(0, doc->title().find(' '));
    EXPECT_EQ(doc->title(), base + " Frame 1");
    ASSERT_TRUE(saveAs(doc, path("shown.tif"), 1, 2));
    // All three pages are written, though only frame 1 is shown.
    EXPECT_EQ(pagesOf(path("shown.tif")), frames);
    EXPECT_EQ(doc->m_nCurrentFrame, 1);
    // The save leaves frame 1 current: m_pFrame still points one frame, n counts, into the buffer.
    EXPECT_EQ(doc->m_pFrame, doc->m_pPixels.data() + n);
    EXPECT_EQ(sequence->window()->itemText(CSequenceDlg::IdFrameEdit), "1");
    // The title takes the file's name and keeps the frame suffix while Sequence Control is shown,
    // and the dialog's base title follows it.
    EXPECT_EQ(doc->title(), "shown.tif Frame 1");
    EXPECT_EQ(sequence->window()->itemText(CSequenceDlg::IdBaseTitle), "shown.tif");
    // The next frame chosen keeps the file's name in the title.
    sequence->m_nFrameNumber = 2;
    sequence->ShowFrame();
    EXPECT_EQ(doc->title(), "shown.tif Frame 2");

    // Hidden: every page still its own frame, in every TIFF type.
    ASSERT_TRUE(runCommand(cmd::SequenceControl));
    ASSERT_EQ(doc->m_bSequenceShown, 0);
    // Kept to show that saving with Sequence Control hidden does not move the current frame
    // either.
    MonoPixel* const current = doc->m_pFrame;
    const int32_t number = doc->m_nCurrentFrame;
    ASSERT_TRUE(saveAs(doc, path("hidden.tif"), 1, 2));
    EXPECT_EQ(pagesOf(path("hidden.tif")), frames);
    ASSERT_TRUE(saveAs(doc, path("hidden8.tif"), 1, 1));
    std::vector<uint16_t> eight(frames.size());
    // The 8-bit pages hold bits 4 to 11 of each count, (v >> 4) & 0xFF.
    std::transform(frames.begin(), frames.end(), eight.begin(), [](uint16_t v) { return uint16_t((v >> 4) & 0xFF); });
    EXPECT_EQ(pagesOf(path("hidden8.tif")), eight);
    EXPECT_EQ(doc->m_pFrame, current);
    EXPECT_EQ(doc->m_nCurrentFrame, number);
    // Hidden, the title is the file's name with no frame suffix.
    EXPECT_EQ(doc->title(), "hidden8.tif");
}

// A colour camera's sequence as a 48-bit TIFF: opened again it holds every page as a frame,
// Sequence Control shows each page, and saving again gives the same file.
TEST_F(ColourImageFiles, ColourSequenceSurvivesSequenceControlAndASecondSave)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    e.sequenceFrames[0] = 3;
    e.imageType[0] = ImageRaw;
    e.exposureTime[0] = 0.1;
    e.autoExposure[0] = 0;
    e.reuseWindow[0] = 0;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
    CVantorDoc* doc = activeDocument();
    ASSERT_TRUE(doc && doc->m_nFrames == 3 && doc->m_bColor);
    // Saved as 48-bit TIFF (choice 4) and read back with readTiffFile, as the reference for every
    // check that follows.
    ASSERT_TRUE(saveAs(doc, path("seq48.tif"), 1, 4));
    TiffImage first;
    std::string error;
    ASSERT_EQ(readTiffFile(path("seq48.tif"), first, error), TiffRead) << error;
    ASSERT_EQ(first.frames, 3);
    const size_t n = size_t(first.width) * first.height;
    // Flattens page f of a read image into red, green and blue triples; the pages lie n pixels
    // apart.
    auto page = [&](const TiffImage& image, int f) {
        std::vector<uint16_t> v;
        for (size_t i = 0; i < n; ++i) {
            const Rgb48Pixel p = image.rgb[size_t(f) * n + i];
            v.insert(v.end(), {p.red, p.green, p.blue});
        }
        return v;
    };
    // Pages 0 and 1 differ and some green value is above 0, so a match on each page shows more
    // than a black or repeated picture.
    EXPECT_NE(page(first, 0), page(first, 1));
    EXPECT_GT(std::max_element(first.rgb.begin(), first.rgb.end(),
                               [](const Rgb48Pixel& a, const Rgb48Pixel& b) { return a.green < b.green; })
                  ->green,
              0);

    std::filesystem::copy_file(path("seq48.tif"), path("again48.tif"));
    CVantorDoc* back = open(path("again48.tif"), 1);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_nFrames, 3);
    // Pumped so that the opened document's Sequence Control exists before it is looked for.
    pump();
    CSequenceDlg* sequence = back->m_pSequenceDlg.get();
    ASSERT_TRUE(back->m_bSequenceShown && sequence);
    CVantorView* view = viewOf(back);
    ASSERT_NE(view, nullptr);
    // Frames 1, 2 and 0, so stepping forward and back are both covered. Each must show its page's
    // colours and draw something that is not all black.
    for (int f : {1, 2, 0}) {
        SCOPED_TRACE(f);
        sequence->m_nFrameNumber = f;
        sequence->ShowFrame();
        std::vector<uint16_t> shown;
        for (const Rgb48Pixel& p : back->m_pRgb)
            shown.insert(shown.end(), {p.red, p.green, p.blue});
        EXPECT_EQ(shown, page(first, f));
        EXPECT_TRUE(std::any_of(view->m_pDisplayBits.begin(), view->m_pDisplayBits.end(),
                                [](uint32_t px) { return px != 0; }));
    }
    // Back on frame 1 before File Save. The saved bytes must equal the first file, so the frame
    // shown does not change what is written.
    sequence->m_nFrameNumber = 1;
    sequence->ShowFrame();
    ASSERT_TRUE(runCommand(cmd::FileSave));
    EXPECT_EQ(readAll(path("again48.tif")), readAll(path("seq48.tif")));
    EXPECT_EQ(back->m_nCurrentFrame, 1);
}

// A colour image with no counts of its own is offered no raw file, and never written black.
TEST_F(ImageFiles, ColourImageWithoutCountsIsNotSavedAsARawImage)
{
    writeMonoTiff(path("c24.tif"), TiffRgb24, 20, 10);
    CVantorDoc* doc = open(path("c24.tif"), 1);
    ASSERT_NE(doc, nullptr);
    // The document has only colour pixels, so Save As leaves the raw entry out of the filter.
    fileDialogs().cancel();
    EXPECT_FALSE(doc->SaveImageAs());
    EXPECT_EQ(fileDialogs().requests().back().filter,
              "TIFF Files (*.tif)|*.tif|JPEG Files (*.jpg)|*.jpg|Bitmap Files (*.bmp)|*.bmp||");
    // The type is forced to raw to reach the raw writer directly, which must refuse rather than
    // write counts the document does not have.
    doc->m_nFileType = FileTypeImg;
    messages().expect("The image has no monochrome counts to store in the raw image file " +
                      path("c.img") + ". Save it as a TIFF, JPEG or bitmap file. The image has "
                                      "not been saved.");
    EXPECT_FALSE(doc->OnSaveDocument(path("c.img")));
    messages().verify();
    EXPECT_FALSE(std::filesystem::exists(path("c.img")));
    // Its filter index, had it one of a raw file, falls back to the first.
    fileDialogs().cancel();
    EXPECT_FALSE(doc->SaveImageAs());
    EXPECT_EQ(fileDialogs().requests().back().filterIndex, 0);
}

// A rotated image: the mono files keep the camera's rows and read back into the same picture;
// the 24-bit files hold the picture as it is shown, not mirrored.
TEST_F(ImageFiles, RotatedImageIsWrittenAsShown)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    CVantorDoc* doc = acquire();
    ASSERT_NE(doc, nullptr);
    doc->onCloseDocument();
    fw::runPendingDestruction();
    // Rotation 1 exchanges the axes and gives the view an odd orientation code.
    e.rotation[0] = 1;
    e.imageType[0] = ImageRaw;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
    doc = activeDocument();
    ASSERT_NE(doc, nullptr);
    CVantorView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(doc->m_bAxesExchanged, 1);
    ASSERT_TRUE(view->m_nOrientation & 1);
    const int w = doc->m_nWidth, h = doc->m_nHeight;
    // Width and height differ, so a picture written with its axes the wrong way round would not
    // match.
    ASSERT_NE(w, h);
    const auto bits = view->m_pDisplayBits;

    ASSERT_TRUE(saveAs(doc, path("r.bmp"), 3));
    BmpImage bmp;
    std::string error;
    ASSERT_TRUE(readBmpFile(path("r.bmp"), bmp, error)) << error;
    ASSERT_EQ(bmp.width, w);
    ASSERT_EQ(bmp.height, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Odd codes are drawn mirrored left to right.
            const uint32_t s = bits[size_t(y) * w + (w - 1 - x)];
            ASSERT_EQ(bmp.rgb[size_t(y) * w + x].red, (s >> 16) & 0xFF) << x << "," << y;
        }
    // Opened again under the same turn it is the picture it was, of its shape (at zoom 1, so
    // that the readout reaches every pixel; the last row and column among those read).
    e.zoom[0] = e.zoom[1] = 1.0;
    std::filesystem::copy_file(path("r.bmp"), path("r-copy.bmp"));
    CVantorDoc* picture = open(path("r-copy.bmp"), 3);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->m_nWidth, w);
    ASSERT_EQ(picture->m_nHeight, h);
    for (int y = h - 1; y >= 0; y -= 7)
        for (int x = w - 1; x >= 0; x -= 5) {
            // What the reopened window reads out where the saved one showed the file's pixel.
            viewOf(picture)->OnMouseMove(0, QPoint(x, y));
            ASSERT_EQ(viewOf(picture)->m_wCursorRgb[0], bmp.rgb[size_t(y) * w + x].red) << x << "," << y;
        }
    picture->onCloseDocument();
    fw::runPendingDestruction();

    ASSERT_TRUE(saveAs(doc, path("r.tif"), 1, 2));
    TiffImage tif;
    ASSERT_EQ(readTiffFile(path("r.tif"), tif, error), TiffRead) << error;
    // The TIFF keeps the camera's rows, so its width is the camera's row length. Reopened under
    // the same rotation, it redraws the same display bits.
    EXPECT_EQ(tif.width, doc->CameraRowLength());
    EXPECT_EQ(tif.height, doc->CameraRows());
    std::filesystem::copy_file(path("r.tif"), path("r-copy.tif"));
    CVantorDoc* back = open(path("r-copy.tif"), 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nWidth, w);
    EXPECT_EQ(back->m_nHeight, h);
    EXPECT_TRUE(viewOf(back)->m_pDisplayBits == bits);
}

TEST_F(ImageFiles, TiffKeepsTheWholeDescriptionAndTheRawFile119Bytes)
{
    CVantorDoc* doc = acquire();
    ASSERT_NE(doc, nullptr);
    std::string description(200, 'a');
    // "é" is two bytes in UTF-8, so it fills bytes 118 and 119 of the 200. The raw file's 119
    // bytes would end inside it.
    description.replace(118, 2, "é");   // a character across the 119-byte boundary
    doc->m_strDescription = description;
    ASSERT_TRUE(saveAs(doc, path("d.tif"), 1, 2));
    ASSERT_TRUE(saveAs(doc, path("d.img"), 4));
    TiffImage tif;
    std::string error;
    ASSERT_EQ(readTiffFile(path("d.tif"), tif, error), TiffRead) << error;
    EXPECT_EQ(tif.description, description);
    RawImageContent raw;
    ASSERT_TRUE(readRawImage(path("d.img"), raw, error)) << error;
    EXPECT_EQ(raw.description, description.substr(0, 118));   // cut before the character
}

TEST_F(ImageFiles, RecentMenuShowsPathsOfAtMostThirtyCharacters)
{
    struct Case {
        const char* entry;
        const char* shown;
    };
    // Worked cases of the 30-character limit after "&1 ". "/data/a/b/c/d/e/f/g/h/image.tif" has 31
    // characters; with its first folder replaced by "..." it has 30. For the long home path, even
    // one folder before the 18-character "/run-long-name.tif" would make 31, so only the name
    // stays. A name of 41 characters is shown alone.
    for (const Case& c : {Case{"/data/run.tif", "&1 /data/run.tif"},
                          Case{"/data/a/b/c/d/e/f/g/h/image.tif", "&1 /.../a/b/c/d/e/f/g/h/image.tif"},
                          Case{"/home/someone/images/2026/december/run-long-name.tif",
                               "&1 /.../run-long-name.tif"},
                          Case{"/x/a-file-name-far-too-long-for-the-menu.tif",
                               "&1 a-file-name-far-too-long-for-the-menu.tif"}}) {
        app()->m_pImageMRU->add(c.entry);
        // The menu text of the first entry, with its "&1 " prefix; a list with an entry enables
        // it.
        const fw::CommandUi ui = mainFrame()->commandState(cmd::RecentFile1);
        ASSERT_TRUE(ui.text());
        EXPECT_EQ(*ui.text(), c.shown);
        EXPECT_TRUE(ui.enabled());
    }
}

TEST_F(ImageFiles, BlankImageForAMergeHoldsNoMonoPixels)
{
    // ModeNewImage is set while newDocument runs, so the document made is the blank 8 x 4 image.
    // The mode is set back to idle straight after.
    app()->SetImageSize(8, 4);
    qvtest::setMode(*app(), ModeNewImage);
    auto* doc = dynamic_cast<CVantorDoc*>(app()->newDocument());
    qvtest::setMode(*app(), ModeIdle);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->m_bAllocated);
    EXPECT_FALSE(doc->HasMonoPixels());
}

}  // namespace

TEST_F(ImageFiles, FilesOpenedAfterTheCameraWindowWasClosedNeverAskToBeSaved)
{
    // Two TIFF files of an image that asks to be saved.
    CVantorDoc* doc = acquire(true);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(saveAs(doc, path("one.tif"), 1, 1));
    ASSERT_TRUE(saveAs(doc, path("two.tif"), 1, 2));
    ASSERT_TRUE(runCommand(cmd::CloseAll));
    fw::runPendingDestruction();
    ASSERT_EQ(documentCount(), 0u);

    // The camera window opened and closed, then a file opened and closed: no question.
    for (int command : {cmd::PropertiesAcquire, cmd::PropertiesFocus}) {
        // Once for each half: the camera window is opened by its command and closed with its Close
        // button, and only then is the file opened.
        ASSERT_TRUE(runCommand(command));
        mainFrame()->m_pCamPropFrm->m_pSheet->button(CCamPropSht::IdClose)->click();
        CVantorDoc* opened = open(path("one.tif"), 1);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->m_bUnsaved, 0);
        opened->frames().front()->close();
        fw::runPendingDestruction();
        pump();
        EXPECT_EQ(documentCount(), 0u);
    }

    // The camera window closed over an opened file, then Close All over both files.
    CVantorDoc* first = open(path("one.tif"), 1);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    mainFrame()->m_pCamPropFrm->m_pSheet->button(CCamPropSht::IdClose)->click();
    CVantorDoc* second = open(path("two.tif"), 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_bUnsaved, 0);
    EXPECT_EQ(second->m_bUnsaved, 0);
    ASSERT_TRUE(runCommand(cmd::CloseAll));
    fw::runPendingDestruction();
    EXPECT_EQ(documentCount(), 0u);
}
