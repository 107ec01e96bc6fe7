// The document's buffers and construction: allocation by region and rotation, the circular
// Focus buffer, camera byte counts larger than the image, histogram sizes.
#include "DocTestSupport.h"
#include "support/RunStateTestAccess.h"
#include "support/ResidentMemory.h"

#include "cameralib/SimCameraLibrary.h"
#include "cpu/PixelMemory.h"
#include "document/RawImageFile.h"
#include "document/TiffImageFile.h"

#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace {

using qvtest::residentBytes;

// A colour buffer costs resident memory only where pixels are written: a 96 MB buffer is
// nearly free when made; written at one pixel in every page of its first quarter, it costs that
// quarter (so the measurement would see a buffer that is filled when made). Its pixels are
// zero, also after a copy of a few pixels replaced it.
TEST(ColourBufferTest, CostsMemoryOnlyWhereWritten)
{
    constexpr size_t kPixels = size_t(16) << 20;
    constexpr int64_t kBytes = int64_t(kPixels * sizeof(Rgb48Pixel));
    const int64_t before = residentBytes();
    ColourBuffer buffer(kPixels);
    const int64_t made = residentBytes();
    ASSERT_EQ(buffer.size(), kPixels);
    EXPECT_LT(made - before, kBytes / 16);
    const size_t pixelsPerPage = size_t(sysconf(_SC_PAGESIZE)) / sizeof(Rgb48Pixel);
    for (size_t i = 0; i < kPixels / 4; i += pixelsPerPage) {
        EXPECT_EQ(buffer[i].red + buffer[i].green + buffer[i].blue, 0) << i;
        buffer[i].green = 1;
    }
    EXPECT_GT(residentBytes() - made, kBytes / 4 - kBytes / 16);
    EXPECT_EQ(buffer[kPixels - 1].blue, 0);

    const Rgb48Pixel few[2] = {{1, 2, 3}, {4, 5, 6}};
    buffer.assign(std::begin(few), std::end(few));
    ASSERT_EQ(buffer.size(), 2u);
    EXPECT_EQ(buffer[1].blue, 6);
    ColourBuffer(3).swap(buffer);
    EXPECT_EQ(buffer[0].red + buffer[2].blue, 0);
}

class InstantDocFixture : public doctest::TimedDocFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.timeScale = 0.0;
        return o;
    }
};

using DocumentBufferTest = InstantDocFixture;

TEST_F(DocumentBufferTest, OddRotationExchangesWidthAndHeight)
{
    struct Case {
        int32_t rotation;
        int32_t width, height;
    };
    for (const Case c : {Case{0, 1024, 512}, Case{1, 512, 1024}, Case{2, 1024, 512},
                         Case{3, 512, 1024}}) {
        SCOPED_TRACE(c.rotation);
        half(app()->m_activeExperiment.rotation, SettingsAcquire) = c.rotation;
        auto doc = makeDocument();
        doc->AllocImage(1024, 512, 2 * 1024 * 512);
        EXPECT_EQ(doc->m_nWidth, c.width);
        EXPECT_EQ(doc->m_nHeight, c.height);
        EXPECT_EQ(app()->ImageWidth(), c.width);
        EXPECT_EQ(app()->ImageHeight(), c.height);
        // The camera's rows stay as read out.
        EXPECT_EQ(doc->CameraRowLength(), 1024);
        EXPECT_EQ(doc->CameraRows(), 512);
        EXPECT_EQ(doc->m_pFrame, doc->m_pPixels.data());
        EXPECT_EQ(doc->m_pRgb.size(), 1024u * 512u);
    }
}

TEST_F(DocumentBufferTest, CircularFocusBufferHoldsThreeFrames)
{
    auto doc = makeDocument();
    doc->m_nFrames = 3;
    doc->AllocImage(64, 48, 6 * 64 * 48);
    EXPECT_EQ(doc->FrameBufferBytes(), 6u * 64 * 48);
    EXPECT_EQ(doc->m_pCorrected.size(), 3u);
    EXPECT_EQ(doc->m_bAllocated, 1);
}

TEST_F(DocumentBufferTest, SameSizeKeepsBufferAndReturnsToFirstFrame)
{
    auto doc = makeDocument();
    doc->m_nFrames = 5;
    doc->AllocImage(64, 48, 10 * 64 * 48);
    MonoPixel* start = doc->m_pPixels.data();
    doc->m_pFrame = start + 2 * 64 * 48;
    doc->m_nCurrentFrame = 2;
    doc->m_nPeak = 77;
    doc->AllocImage(64, 48, 10 * 64 * 48);
    EXPECT_EQ(doc->m_pPixels.data(), start);
    EXPECT_EQ(doc->m_pFrame, start);
    EXPECT_EQ(doc->m_nCurrentFrame, 0);
    EXPECT_EQ(doc->m_nPeak, 0);
}

TEST_F(DocumentBufferTest, LargerCameraCountIsReportedAndStillFits)
{
    auto doc = makeDocument();
    messages().expect("Image dimensions don't match pixel count\n\nZETRA error code = 1",
                      fw::MsgIcon::Error);
    doc->AllocImage(10, 10, 1000);
    messages().verify();
    EXPECT_EQ(doc->m_nWidth, 10);
    EXPECT_EQ(doc->m_nHeight, 10);
    // The camera's 1000 bytes fit, so nothing is written past the end.
    EXPECT_GE(doc->FrameBufferBytes(), 1000u);
}

TEST_F(DocumentBufferTest, HistogramSizeFollowsCameraLevels)
{
    struct Case {
        int32_t levels;
        int32_t size;
    };
    const uint8_t port = app()->m_camera.currentPort;
    const int32_t saved = app()->m_camera.levels[port];
    for (const Case c : {Case{65536, 65536}, Case{4096, 4096}, Case{1024, 4096}, Case{0, 4096}}) {
        SCOPED_TRACE(c.levels);
        app()->m_camera.levels[port] = c.levels;
        auto doc = makeDocument();
        EXPECT_EQ(doc->m_nHistogramSize, c.size);
        EXPECT_EQ(doc->m_pHistogram.size(), size_t(c.size));
    }
    app()->m_camera.levels[port] = saved;
}

TEST_F(DocumentBufferTest, FocusWithoutCorrectionIsGrey)
{
    app()->SetFocusing(true);
    app()->m_bApplyCorrection = 0;
    auto doc = makeDocument();
    EXPECT_EQ(doc->m_bColor, 0);
    app()->SetFocusing(false);
}

TEST_F(DocumentBufferTest, DocumentStartsEmptyAndIdle)
{
    auto doc = makeDocument();
    EXPECT_EQ(doc->m_nState, DocIdle);
    EXPECT_EQ(doc->m_bAllocated, 0);
    EXPECT_EQ(doc->m_nFrames, 1);
    EXPECT_EQ(doc->m_nFileType, FileTypeAny);
    EXPECT_EQ(doc->m_strDateTime.size(), 19u);
    EXPECT_EQ(doc->m_strDateTime[4], ':');
}

TEST_F(DocumentBufferTest, AcquisitionRecordsItsRegionAndStartsAtFirstFrame)
{
    app()->m_camera.region = CameraRegion{16, 64, 2, 8, 40, 2};
    half(app()->m_activeExperiment.exposureTime, SettingsAcquire) = 0.0;
    half(app()->m_activeExperiment.exposureMode, SettingsAcquire) = ExposureTimed;
    qvtest::setMode(*app(), ModeAcquire);
    auto doc = makeDocument();
    doc->AcquireImage(true);
    qvtest::setMode(*app(), ModeIdle);
    EXPECT_EQ(doc->m_nState, DocAcquired);
    EXPECT_EQ(doc->m_nWidth, 32);
    EXPECT_EQ(doc->m_nHeight, 20);
    EXPECT_EQ(doc->m_nSerialOrigin, 16);
    EXPECT_EQ(doc->m_nParallelOrigin, 8);
    EXPECT_EQ(doc->m_acquiredRegion.serialBinning, 2);
    EXPECT_EQ(doc->m_acquiredRegion.parallelSize, 40);
    EXPECT_EQ(doc->m_bUnsaved, 1);
    // The simulated scene is not black.
    int64_t sum = 0;
    for (int i = 0; i < 32 * 20; ++i)
        sum += doc->m_pFrame[i];
    EXPECT_GT(sum, 0);
}

TEST_F(DocumentBufferTest, SetUpForLargerRegionReallocatesBeforeStart)
{
    auto doc = makeDocument();
    app()->m_camera.exposureTime = 0.0;
    ASSERT_TRUE(doc->SetupExposure(true));
    const uint64_t before = doc->FrameBufferBytes();
    // The region grows during a run: a set-up without allocation must still fit the buffer.
    app()->m_camera.region = CameraRegion{0, 256, 1, 0, 128, 1};
    ASSERT_TRUE(doc->SetupExposure(false));
    EXPECT_GT(doc->FrameBufferBytes(), before);
    EXPECT_GE(doc->FrameBufferBytes(), doc->m_nAcquireBytes);
    EXPECT_TRUE(doc->StartExposure());
    EXPECT_EQ(doc->m_acquiredRegion.serialSize, 256);
}

// Images opened and closed again and again give their memory back: the large buffers are
// mappings of their own, unmapped when the document goes, and resident memory stays flat. A
// small image costs no mapping (and so no huge page). A new frame buffer is zero.
TEST_F(DocumentBufferTest, OpenedImagesGiveTheirMemoryBack)
{
    QTemporaryDir dir;
    const std::string mono = dir.filePath("mono.tif").toStdString();
    const std::string colour = dir.filePath("colour.tif").toStdString();
    const std::string raw = dir.filePath("image.img").toStdString();
    const std::string small = dir.filePath("small.tif").toStdString();
    std::vector<uint16_t> counts(size_t(2048) * 2048);
    for (size_t i = 0; i < counts.size(); ++i)
        counts[i] = uint16_t(i * 40503u);
    std::vector<Rgb48Pixel> rgb(size_t(1024) * 1024, Rgb48Pixel{1, 2, 3});
    std::string error;
    auto write = [&](const std::string& p, TiffKind kind, int32_t side) {
        TiffWriteJob job;
        job.kind = kind;
        job.width = job.height = side;
        job.page = [&](int32_t) {
            TiffPage page;
            page.mono = counts;
            page.rgb48 = rgb;
            return page;
        };
        ASSERT_TRUE(writeTiffFile(p, job, error)) << error;
    };
    write(mono, TiffMono16, 2048);
    write(colour, TiffRgb48, 1024);
    write(small, TiffMono16, 64);
    RawImageContent content;
    content.width = content.height = 2048;
    ASSERT_TRUE(writeRawImage(raw, content, counts, error)) << error;

    struct Case {
        const std::string& path;
        ImageFileType type;
    };
    const Case cases[] = {{mono, FileTypeTiff16}, {colour, FileTypeTiff48}, {raw, FileTypeImg}};
    auto openAndClose = [&](const Case& c) {
        app()->m_nOpenFileType = c.type;
        auto doc = makeDocument();
        ASSERT_TRUE(doc->OnOpenDocument(c.path));
        ASSERT_EQ(doc->m_nWidth, c.type == FileTypeTiff48 ? 1024 : 2048);
    };
    // Once each first, so that whatever the program keeps for good is in place.
    for (const Case& c : cases)
        openAndClose(c);
    const size_t mapped = cpu::mappedPixelBytes();
    const int64_t resident = residentBytes();
    for (int round = 0; round < 10; ++round)
        for (const Case& c : cases)
            openAndClose(c);
    EXPECT_EQ(cpu::mappedPixelBytes(), mapped);
    // 30 images of 6 to 8 MB each, held twice over (reader and document): far above this.
    EXPECT_LT(residentBytes() - resident, int64_t(48) << 20);

    {
        app()->m_nOpenFileType = FileTypeTiff16;
        auto doc = makeDocument();
        ASSERT_TRUE(doc->OnOpenDocument(small));
        EXPECT_EQ(doc->m_pFrame[64 * 64 - 1], counts[64 * 64 - 1]);
        EXPECT_EQ(cpu::mappedPixelBytes(), mapped);
    }
    {
        auto doc = makeDocument();
        doc->AllocImage(4096, 2048, 2 * 4096 * 2048);
        EXPECT_GE(cpu::mappedPixelBytes(), mapped + (size_t(16) << 20));
        ASSERT_EQ(doc->m_pPixels.size(), size_t(4096) * 2048 + 1);
        EXPECT_TRUE(std::all_of(doc->m_pPixels.begin(), doc->m_pPixels.end(),
                                [](MonoPixel p) { return p == 0; }));
    }
    EXPECT_EQ(cpu::mappedPixelBytes(), mapped);
}

}  // namespace
