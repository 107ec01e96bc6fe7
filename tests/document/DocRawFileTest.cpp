// Saving and opening documents as raw image files, checked by an independent reader.
#include "DocTestSupport.h"
#include "support/RunStateTestAccess.h"

#include "app/RecentImageList.h"
#include "document/BmpImageFile.h"
#include "document/JpegImageFile.h"
#include "document/RawImageFile.h"
#include "framework/WaitCursor.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class RawDocumentTest : public doctest::TimedDocFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        // Exposures with no time cost on the driven clock, as in the loop tests.
        o.timeScale = 0.0;
        return o;
    }
    // A 100 x 50 document with known pixels and texts.
    std::unique_ptr<CVantorDoc> makeImage(int32_t w = 100, int32_t h = 50)
    {
        auto doc = makeDocument();
        // Two bytes per pixel, so the camera byte count matches w x h exactly and no size mismatch
        // is reported.
        doc->AllocImage(w, h, uint32_t(2 * w * h));
        // Pixel i holds i * 7 + 3; for 100 x 50 the last pixel, 4999, holds 34996, which still
        // fits in the 16 bits the reader unpacks.
        for (int i = 0; i < w * h; ++i)
            doc->m_pFrame[i] = MonoPixel(i * 7 + 3);
        doc->m_strDescription = "a description";
        doc->m_strUser = "someone";
        doc->m_nPeak = 1234;
        doc->m_nExposureMs = 250;
        // A negative ADC offset checks that the field keeps its sign through the file.
        doc->m_nAdcOffset = -3;
        doc->m_bColor = 1;
        return doc;
    }
    // Every test writes into its own temporary directory, which is removed together with the
    // fixture.
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    static std::string readAll(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    QTemporaryDir dir;
};

TEST_F(RawDocumentTest, SavedFileHasTheLayoutAnIndependentReaderExpects)
{
    // The fields here are serial origin, size and binning, then parallel origin, size and binning;
    // the file stores them in another order, which the script checks as (2, 2, 34, 12, 100, 200):
    // both binnings, parallel origin, serial origin, parallel size, serial size.
    app()->m_camera.region = CameraRegion{12, 200, 2, 34, 100, 2};
    auto doc = makeImage();
    const std::string p = path("image.img");
    ASSERT_TRUE(doc->OnSaveDocument(p));
    // 329 bytes of header and trailer plus 2 x 100 x 50 pixel bytes: pixels start at offset 316,
    // followed by 12 bytes of peak, ADC offset and exposure and one colour byte, so 316 + 10000 +
    // 12 + 1 = 10329.
    EXPECT_EQ(std::filesystem::file_size(p), 10329u);

    // python3 struct, sharing nothing with the program's reader.
    const std::string script =
        "import struct,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "assert d[:4]==b'QVI\\0'\n"
        "assert d[4:4+14]==b'a description\\0'\n"
        "w,h=struct.unpack_from('<ii',d,264)\n"
        "reg=struct.unpack_from('<6i',d,272)\n"
        "px=struct.unpack_from('<%dH'%(w*h),d,316)\n"
        "peak,adc,exp=struct.unpack_from('<3i',d,316+2*w*h)\n"
        "assert (w,h)==(100,50),(w,h)\n"
        "assert reg==(2,2,34,12,100,200),reg\n"
        "assert all(px[i]==(i*7+3)&0xffff for i in range(w*h))\n"
        "assert (peak,adc,exp)==(1234,-3,250),(peak,adc,exp)\n"
        "assert d[-1]==1 and len(d)==329+2*w*h\n";
    const std::string scriptPath = path("check.py");
    std::ofstream(scriptPath) << script;
    // The interpreter, script and image paths are each quoted; system returns zero only when the
    // script runs every assertion without failing.
    const std::string command =
        "'" + std::string(QV_PYTHON) + "' '" + scriptPath + "' '" + p + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(RawDocumentTest, RoundTripThroughTiffTypeFallsBackToRaw)
{
    auto doc = makeImage();
    const std::string p = path("round.img");
    ASSERT_TRUE(doc->OnSaveDocument(p));
    // A successful save puts the path at the head of the recent-image list.
    EXPECT_EQ(app()->m_pImageMRU->entry(0), p);

    // The open type asks for a 16-bit TIFF, yet the file is raw; opening still succeeds and
    // records the raw type.
    app()->m_nOpenFileType = FileTypeTiff16;
    auto back = makeDocument();
    ASSERT_TRUE(back->OnOpenDocument(p));
    EXPECT_EQ(back->m_nFileType, FileTypeImg);
    EXPECT_EQ(back->m_nState, DocAcquired);
    EXPECT_EQ(back->m_nWidth, 100);
    EXPECT_EQ(back->m_nHeight, 50);
    EXPECT_EQ(back->m_strDescription, "a description");
    EXPECT_EQ(back->m_strUser, "someone");
    EXPECT_EQ(back->m_nPeak, 1234);
    EXPECT_EQ(back->m_nAdcOffset, -3);
    EXPECT_EQ(back->m_nExposureMs, 250);
    EXPECT_EQ(back->m_bColor, 1);
    EXPECT_EQ(back->m_strPath, p);
    // Freshly opened from the file it names, so the document has nothing unsaved.
    EXPECT_EQ(back->m_bUnsaved, 0);
    // All 5000 pixels are compared with the document that was saved.
    EXPECT_TRUE(std::equal(back->m_pFrame, back->m_pFrame + 5000, doc->m_pFrame));
    // Read from a file: never corrected as a camera frame.
    EXPECT_EQ(back->m_acquiredRegion.serialBinning, 0);
}

TEST_F(RawDocumentTest, OnlyAColourFlagOfOneOpensAsColour)
{
    // Pairs of flag byte and expected colour state: 1 alone gives colour; 0, 2, 7, 128 and 255 all
    // give grey.
    const std::pair<uint8_t, int> cases[] = {{0, 0}, {1, 1}, {2, 0}, {7, 0}, {128, 0}, {255, 0}};
    for (auto [flag, colour] : cases) {
        RawImageContent c;
        c.width = 4;
        c.height = 2;
        c.colorFlag = flag;
        c.pixels.assign(8, 100);
        // The same path is used each round, and the file is rewritten before every open.
        const std::string p = path("flag.img");
        std::string error;
        ASSERT_TRUE(writeRawImage(p, c, error)) << error;
        app()->m_nOpenFileType = FileTypeAny;
        auto doc = makeDocument();
        ASSERT_TRUE(doc->OnOpenDocument(p));
        EXPECT_EQ(doc->m_bColor, colour) << "flag " << int(flag);
    }
}

TEST_F(RawDocumentTest, RotatedImageIsWrittenWithItsStoredRows)
{
    // Rotation 1 is odd, so it exchanges width and height in the document.
    half(app()->m_activeExperiment.rotation, SettingsAcquire) = 1;
    auto doc = makeImage(100, 50);   // shown 50 wide, 100 high
    ASSERT_EQ(doc->m_nWidth, 50);
    const std::string p = path("turned.img");
    ASSERT_TRUE(doc->OnSaveDocument(p));
    RawImageContent content;
    std::string error;
    ASSERT_TRUE(readRawImage(p, content, error)) << error;
    // The file keeps the camera orientation, 100 wide and 50 high, not the rotated 50 x 100 that
    // is shown.
    EXPECT_EQ(content.width, 100);
    EXPECT_EQ(content.height, 50);
    // Opened again under the same experiment: the same picture.
    auto back = makeDocument();
    // Rotation is still 1, so opening turns the stored rows the same way and the document is 50 x
    // 100 again.
    app()->m_nOpenFileType = FileTypeImg;
    ASSERT_TRUE(back->OnOpenDocument(p));
    EXPECT_EQ(back->m_nWidth, 50);
    EXPECT_EQ(back->m_nHeight, 100);
    EXPECT_TRUE(std::equal(back->m_pFrame, back->m_pFrame + 5000, doc->m_pFrame));
}

TEST_F(RawDocumentTest, SaveDuringBiasAcquisitionStaysOutOfRecentList)
{
    auto doc = makeImage();
    const std::string p = path("bias.img");
    // The save happens while bias acquisition is the mode.
    qvtest::setMode(*app(), ModeBias);
    ASSERT_TRUE(doc->OnSaveDocument(p));
    qvtest::setMode(*app(), ModeIdle);
    // Only the first four entries of the list are checked.
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(app()->m_pImageMRU->entry(i), p);
}

TEST_F(RawDocumentTest, RefusedFilesOpenNothingAndSayWhy)
{
    const std::string notRaw = path("not.img");
    // 400 bytes that carry no raw image tag, so the file is refused as the wrong type, not for its
    // length.
    std::ofstream(notRaw, std::ios::binary) << std::string(400, 'x');
    app()->m_nOpenFileType = FileTypeImg;
    messages().expect(notRaw + " is not a raw image file.");
    auto doc = makeDocument();
    EXPECT_FALSE(doc->OnOpenDocument(notRaw));
    messages().verify();

    // A header that promises more than the file holds.
    auto image = makeImage();
    const std::string good = path("good.img");
    ASSERT_TRUE(image->OnSaveDocument(good));
    const std::string bytes = readAll(good);
    const std::string cut = path("cut.img");
    // Keeps the header of the 10329-byte file but only 5000 bytes, fewer than the 10000 pixel
    // bytes that the header promises.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, 5000);
    messages().expect(cut + " is shorter than the image it describes. The file may be damaged.");
    auto doc2 = makeDocument();
    EXPECT_FALSE(doc2->OnOpenDocument(cut));
    messages().verify();
    // A refused open leaves no image allocated.
    EXPECT_EQ(doc2->m_bAllocated, 0);
}

// JPEG and BMP files are read alike: under the wait cursor, into a loaded colour image of their
// type, or refused with the reader's own message and no image.
TEST_F(RawDocumentTest, ColourFilesAreReadUnderTheWaitCursor)
{
    std::string error;
    // A 6 x 4 mid-grey JPEG at quality 75 and a 6 x 4 BMP with one colour value in every pixel.
    ASSERT_TRUE(writeJpegFile(path("good.jpg"), 6, 4, std::vector<uint8_t>(6 * 4 * 3, 0x80), 75,
                              error)) << error;
    ASSERT_TRUE(writeBmpFile(path("good.bmp"), 6, 4, std::vector<uint32_t>(6 * 4, 0x00102030),
                             error)) << error;
    std::ofstream(path("bad.jpg"), std::ios::binary) << std::string(400, 'x');
    ASSERT_TRUE(writeBmpFile(path("short.bmp"), 6, 4, std::vector<uint32_t>(6 * 4, 0), error));
    // The BMP is cut to 54 header bytes plus 20 pixel bytes, too few for 6 x 4 pixels.
    std::filesystem::resize_file(path("short.bmp"), 54 + 20);

    struct Case {
        ImageFileType type;
        const char* file;
        bool read;
    };
    for (const Case& c : {Case{FileTypeJpeg, "good.jpg", true}, Case{FileTypeBmp, "good.bmp", true},
                          Case{FileTypeJpeg, "bad.jpg", false}, Case{FileTypeBmp, "short.bmp", false}}) {
        SCOPED_TRACE(c.file);
        const std::string p = path(c.file);
        int waitCursors = 0;
        // For a refused file the expected message is whatever the reader itself reports, found by
        // calling the reader directly first.
        if (!c.read) {
            std::string refusal;
            if (c.type == FileTypeJpeg) {
                JpegImage image;
                ASSERT_FALSE(readJpegFile(p, image, refusal));
            } else {
                BmpImage image;
                ASSERT_FALSE(readBmpFile(p, image, refusal));
            }
            // The wait cursor depth is recorded while the message box is shown, to prove the
            // refusal appears inside the read.
            messages().expect(refusal).whileShown([&] { waitCursors = fw::WaitCursor::depth(); });
        }
        app()->m_nOpenFileType = c.type;
        auto doc = makeDocument();
        EXPECT_EQ(doc->OnOpenDocument(p), c.read);
        messages().verify();
        // Every wait cursor taken during the open is released again, whether the file was read or
        // refused.
        EXPECT_EQ(fw::WaitCursor::depth(), 0);
        if (c.read) {
            EXPECT_EQ(doc->m_nState, DocLoaded);
            EXPECT_EQ(doc->m_nFileType, c.type);
            // JPEG and BMP files both open as colour images.
            EXPECT_EQ(doc->m_bColor, 1);
            EXPECT_EQ(doc->m_nWidth, 6);
            EXPECT_EQ(doc->m_nHeight, 4);
        } else {
            EXPECT_GT(waitCursors, 0) << "the refusal is shown while the read holds the wait cursor";
            EXPECT_EQ(doc->m_bAllocated, 0);
        }
    }
}

TEST_F(RawDocumentTest, FailedWriteIsReportedAndLeavesDocumentModified)
{
    auto doc = makeImage();
    doc->setModified(true);
    // The folder does not exist, so the file cannot be created.
    const std::string p = path("missing-folder/x.img");
    messages().expect("Cannot create the file " + p + ".");
    EXPECT_FALSE(doc->OnSaveDocument(p));
    messages().verify();
    // A failed save must not mark the document as saved.
    EXPECT_TRUE(doc->isModified());
    // A path whose save failed must not enter the recent-image list either.
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(app()->m_pImageMRU->entry(i), p);
}

}  // namespace
