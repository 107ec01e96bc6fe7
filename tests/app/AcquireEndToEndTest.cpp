// The acquisition commands end to end: the real main window offscreen, the simulated cameras,
// Acquire with each default experiment, corrected images with bias and dark frames, stopping
// a long exposure, sequences, Calibrate and the dark files.
#include "support/CommaLocale.h"
#include "support/ProgramFixture.h"

#include "program/VantorApp.h"
#include "camera/CameraAccess.h"
#include "cameralib/SimCameraLibrary.h"
#include "display/VantorView.h"
#include "document/RawImageFile.h"
#include "document/VantorDoc.h"
#include "framework/DocTemplate.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"
#include "mainwnd/MainFrame.h"
#include "document/SequenceDlg.h"
#include "resources/CommandIds.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <numeric>
#include <sys/stat.h>

namespace {

using qvtest::ProgramFixture;
using qvtest::ProgramOptions;

const char* const kCalibratePrompt =
    "Calibrating the camera.\nPlease block all light to the camera.\nPress the OK button when ready.";
const char* const kRestoreLight = "Please restore light to the camera.";
const char* const kNotFound = "Calibration file not found for this camera.";

double frameMean(const CVantorDoc& doc)
{
    const size_t n = size_t(doc.m_nWidth) * size_t(doc.m_nHeight);
    if (!doc.m_pFrame || n == 0)
        return -1.0;
    const double sum = std::accumulate(doc.m_pFrame, doc.m_pFrame + n, 0.0);
    return sum / double(n);
}

size_t documentCount(CVantorApp& app)
{
    return app.docTemplate() ? app.docTemplate()->documents().size() : 0;
}

class AcquireTest : public ProgramFixture {
protected:
    CVantorApp& vantor() { return *app(); }
    ExperimentRecord& experiment() { return vantor().m_activeExperiment; }

    // The Acquire half: a plain image of `seconds`, no search, a new window each time.
    void plainAcquireHalf(int32_t type, double seconds)
    {
        ExperimentRecord& e = experiment();
        e.imageType[0] = type;
        e.exposureTime[0] = seconds;
        e.autoExposure[0] = 0;
        e.reuseWindow[0] = 0;
        e.sequenceFrames[0] = 1;
        e.saveOnClose[0] = 0;
    }

    void expectIdle()
    {
        EXPECT_EQ(vantor().Mode(), ModeIdle);
        EXPECT_EQ(vantor().Ready(), 1);
        EXPECT_EQ(vantor().StopRequest(), 0);
        EXPECT_EQ(vantor().QuitRequest(), 0);
        EXPECT_FALSE(vantor().IsRunInProgress());
    }
};

TEST_F(AcquireTest, AcquireWorksWithEachDefaultExperiment)
{
    ASSERT_EQ(vantor().m_bCameraOpen, 1);
    for (int id = cmd::FirstExperiment; id < cmd::FirstExperiment + 3; ++id) {
        if (vantor().m_nCurrentExperiment[vantor().m_nLastCamera] != id) {
            ASSERT_TRUE(runCommand(id)) << id;
        }
        ExperimentRecord& e = experiment();
        e.autoExposure[0] = 0;   // the search has its own tests
        e.saveOnClose[0] = 0;
        const size_t before = documentCount(vantor());
        ASSERT_TRUE(runCommand(cmd::Acquire)) << id;
        EXPECT_EQ(documentCount(vantor()), before + 1) << id;
        CVantorDoc* doc = activeDocument();
        ASSERT_NE(doc, nullptr) << id;
        const CameraRegion& r = vantor().m_camera.region;
        EXPECT_EQ(r.serialSize, e.serialSize[0]) << id;
        EXPECT_EQ(doc->m_nWidth, r.serialSize / r.serialBinning) << id;
        EXPECT_EQ(doc->m_nHeight, r.parallelSize / r.parallelBinning) << id;
        EXPECT_EQ(doc->m_nState, DocIdle) << id;
        EXPECT_EQ(vantor().SettingsMode(), SettingsAcquire) << id;
        EXPECT_EQ(vantor().m_bApplyCorrection, 0) << id;   // the defaults take raw images
        EXPECT_GT(frameMean(*doc), 0.0) << id;
        expectIdle();
        fw::ToolBar* bar = mainFrame()->m_wndToolBar;
        for (int button : {cmd::Focus, cmd::Acquire, cmd::Scan, cmd::Video}) {
            EXPECT_TRUE(bar->isButtonEnabled(button)) << id << " " << button;
            EXPECT_FALSE(bar->isButtonChecked(button)) << id << " " << button;
        }
    }
}

// A flat scene without noise, with a dark current that does not depend on the temperature.
class CorrectedImageTest : public AcquireTest {
protected:
    void SetUp() override
    {
        AcquireTest::SetUp();
        camlib::SimCameraDescription& cam = sim().cameraDescription(0);
        cam.scene = camlib::SimSceneKind::Flat;
        cam.sceneLevel[0] = cam.sceneLevel[1] = cam.sceneLevel[2] = 1500.0;  // e/s
        cam.noise = false;
        cam.darkCurrent = 450.0;     // e/s
        cam.darkDoubling = 1.0e9;
        plainAcquireHalf(ImageNormal, 1.0);
        experiment().shutterOpenMode[0] = 1;   // open for the exposure
    }

    // Counts per electron at the camera's present port, speed and gain.
    double countsPerElectron()
    {
        const CameraState& c = vantor().m_camera;
        const int port = c.currentPort;
        const camlib::SimSpeed& speed =
            sim().cameraDescription(0).ports.at(size_t(port)).speeds.at(size_t(c.speedIndex[port]));
        return double(c.gainIndex[port]) / speed.electronsPerAdu;
    }
    double signal(double seconds) { return 1500.0 * seconds * countsPerElectron(); }
    double darkCurrent(double seconds) { return 450.0 * seconds * countsPerElectron(); }
};

TEST_F(CorrectedImageTest, ImageNormalTakesBiasAndDarkFirstAndShowsTheSignalAlone)
{
    messages().expect(kNotFound);
    messages().expect(kCalibratePrompt, fw::MsgIcon::Warning, fw::MsgButtons::OkCancel,
                      fw::MsgAnswer::Ok);
    messages().expect(kRestoreLight);
    const size_t before = documentCount(vantor());
    ASSERT_TRUE(runCommand(cmd::Acquire));
    // The camera check and the calibration windows closed again: one new image.
    EXPECT_EQ(documentCount(vantor()), before + 1);
    EXPECT_FALSE(vantor().m_pBias.empty());
    EXPECT_FALSE(vantor().m_pDark.empty());
    EXPECT_DOUBLE_EQ(vantor().m_dDarkExposure, 10.0);
    EXPECT_TRUE(vantor().IsBiasValid());
    EXPECT_TRUE(vantor().IsDarkValid());
    EXPECT_EQ(vantor().m_bApplyCorrection, 1);
    EXPECT_TRUE(std::filesystem::exists(programDir() + "/zDrkA000.img"));
    EXPECT_EQ(vantor().m_nLastDarkNumber, 1);

    CVantorDoc* doc = activeDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_nState, DocIdle);
    EXPECT_NEAR(frameMean(*doc), signal(1.0), 2.0);
    expectIdle();

    // The frames are kept: the next corrected image needs no calibration.
    ASSERT_TRUE(runCommand(cmd::Acquire));
    ASSERT_NE(activeDocument(), doc);
    EXPECT_NEAR(frameMean(*activeDocument()), signal(1.0), 2.0);

    // A raw image of the same exposure holds bias and dark current as well.
    experiment().imageType[0] = ImageRaw;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    EXPECT_NEAR(frameMean(*activeDocument()),
                signal(1.0) + darkCurrent(1.0) + vantor().m_camera.adcOffset, 2.0);
    expectIdle();
}

TEST_F(CorrectedImageTest, StoredDarkFileIsLoadedWithAFreshBiasAndScaledByTheExposure)
{
    // The camera programmed with the Acquire half first, so that the dark frame matches it.
    experiment().imageType[0] = ImageRaw;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    experiment().imageType[0] = ImageNormal;
    messages().expect(kCalibratePrompt, fw::MsgIcon::Warning, fw::MsgButtons::OkCancel,
                      fw::MsgAnswer::Ok);
    messages().expect(kRestoreLight);
    ASSERT_TRUE(runCommand(cmd::Calibrate));
    ASSERT_TRUE(std::filesystem::exists(programDir() + "/zDrkA000.img"));
    messages().verify();

    // As after a restart: no frames in memory, the dark file in the program folder.
    vantor().m_pBias.clear();
    vantor().m_pDark.clear();
    vantor().m_dDarkExposure = 1.0;
    experiment().exposureTime[0] = 2.0;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    EXPECT_DOUBLE_EQ(vantor().m_dDarkExposure, 10.0);
    EXPECT_TRUE(vantor().IsBiasValid());
    EXPECT_TRUE(vantor().IsDarkValid());
    // The dark current of 2 s is taken off with the dark frame of 10 s, scaled.
    EXPECT_NEAR(frameMean(*activeDocument()), signal(2.0), 2.0);
    expectIdle();
}

TEST_F(CorrectedImageTest, CancellingTheCalibrationEndsTheAcquireWithoutAnImage)
{
    messages().expect(kNotFound);
    messages().expect(kCalibratePrompt, fw::MsgIcon::Warning, fw::MsgButtons::OkCancel,
                      fw::MsgAnswer::Cancel);
    const size_t before = documentCount(vantor());
    ASSERT_TRUE(runCommand(cmd::Acquire));
    EXPECT_EQ(documentCount(vantor()), before);
    EXPECT_TRUE(vantor().m_pDark.empty());
    expectIdle();
}

TEST_F(AcquireTest, CalibrateTakesATenSecondDarkFrameInAWindowItClosesAgain)
{
    plainAcquireHalf(ImageRaw, 0.1);
    messages().expect(kCalibratePrompt, fw::MsgIcon::Warning, fw::MsgButtons::OkCancel,
                      fw::MsgAnswer::Ok);
    messages().expect(kRestoreLight);
    const size_t before = documentCount(vantor());
    ASSERT_TRUE(runCommand(cmd::Calibrate));
    EXPECT_EQ(documentCount(vantor()), before);
    EXPECT_DOUBLE_EQ(vantor().m_dDarkExposure, 10.0);
    EXPECT_FALSE(vantor().m_pDark.empty());
    EXPECT_FALSE(vantor().m_pBias.empty());
    EXPECT_TRUE(std::filesystem::exists(programDir() + "/zDrkA000.img"));
    expectIdle();

    // Cancel leaves everything as it is.
    messages().expect(kCalibratePrompt, fw::MsgIcon::Warning, fw::MsgButtons::OkCancel,
                      fw::MsgAnswer::Cancel);
    ASSERT_TRUE(runCommand(cmd::Calibrate));
    EXPECT_FALSE(std::filesystem::exists(programDir() + "/zDrkA001.img"));
    expectIdle();
}

TEST_F(AcquireTest, FailedCalibrationKeepsNoDarkFrameAndSaysSo)
{
    plainAcquireHalf(ImageRaw, 0.1);
    messages().expect(kCalibratePrompt, fw::MsgIcon::Warning, fw::MsgButtons::OkCancel,
                      fw::MsgAnswer::Ok);
    // The bias frame comes; the dark exposure does not start.
    sim().failCall("StartSequence", 77, 2);
    messages().expect("Cannot start exposure\n\nZETRA error code = 77", fw::MsgIcon::Error);
    messages().expect("Camera calibration failed. \nPlease check the camera connections and try "
                      "calibrating again.");
    const size_t before = documentCount(vantor());
    ASSERT_TRUE(runCommand(cmd::Calibrate));
    EXPECT_EQ(documentCount(vantor()), before);
    EXPECT_TRUE(vantor().m_pDark.empty());
    EXPECT_FALSE(std::filesystem::exists(programDir() + "/zDrkA000.img"));
    expectIdle();
}

TEST_F(AcquireTest, DarkAndBiasImagesGetTheirTitles)
{
    plainAcquireHalf(ImageDark, 0.1);
    messages().expect("Acquiring Dark Image.\r\nPlease block all light to the camera.\r\nPress "
                      "the OK button when ready.",
                      fw::MsgIcon::Warning, fw::MsgButtons::OkCancel, fw::MsgAnswer::Ok);
    messages().expect(kRestoreLight);
    ASSERT_TRUE(runCommand(cmd::Acquire));
    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_EQ(activeDocument()->title(), "10.000 second Dark Image");
    expectIdle();

    plainAcquireHalf(ImageBias, 0.1);
    ASSERT_TRUE(runCommand(cmd::Acquire));
    EXPECT_EQ(activeDocument()->title(), "Bias Image");
    EXPECT_FALSE(vantor().m_pBias.empty());
    expectIdle();

    // Cancel at the dark prompt: nothing is taken.
    plainAcquireHalf(ImageDark, 0.1);
    messages().expect("Acquiring Dark Image.\r\nPlease block all light to the camera.\r\nPress "
                      "the OK button when ready.",
                      fw::MsgIcon::Warning, fw::MsgButtons::OkCancel, fw::MsgAnswer::Cancel);
    const size_t before = documentCount(vantor());
    ASSERT_TRUE(runCommand(cmd::Acquire));
    EXPECT_EQ(documentCount(vantor()), before);
    expectIdle();
}

// The title's number has a point under a comma-decimal locale too, as every other number the
// program shows.
TEST_F(AcquireTest, TheDarkImageTitleHasAPointUnderACommaLocale)
{
    const qvtest::CommaLocale comma;
    vantor().m_dDarkExposure = 2.5;
    plainAcquireHalf(ImageDark, 0.1);
    messages().expect("Acquiring Dark Image.\r\nPlease block all light to the camera.\r\nPress "
                      "the OK button when ready.",
                      fw::MsgIcon::Warning, fw::MsgButtons::OkCancel, fw::MsgAnswer::Ok);
    messages().expect(kRestoreLight);
    ASSERT_TRUE(runCommand(cmd::Acquire));
    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_EQ(activeDocument()->title(), " 2.500 second Dark Image");
    expectIdle();
}

TEST_F(AcquireTest, FiveFrameSequenceOpensSequenceControl)
{
    plainAcquireHalf(ImageRaw, 0.1);
    experiment().sequenceFrames[0] = 5;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    CVantorDoc* doc = activeDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->m_nFrames, 5);
    ASSERT_NE(doc->m_pSequenceDlg, nullptr);
    EXPECT_TRUE(doc->m_pSequenceDlg->hasWindow());
    EXPECT_EQ(doc->m_bSequenceShown, 1);

    // A single frame opens none.
    experiment().sequenceFrames[0] = 1;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    EXPECT_EQ(activeDocument()->m_nFrames, 1);
    EXPECT_FALSE(activeDocument()->m_pSequenceDlg->hasWindow());
    expectIdle();
}

TEST_F(AcquireTest, ReuseTakesTheImageIntoTheActiveWindowOfTheSameSize)
{
    plainAcquireHalf(ImageRaw, 0.1);
    ASSERT_TRUE(runCommand(cmd::Acquire));
    CVantorDoc* first = activeDocument();
    ASSERT_NE(first, nullptr);
    const size_t before = documentCount(vantor());
    experiment().reuseWindow[0] = 1;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    EXPECT_EQ(activeDocument(), first);
    EXPECT_EQ(documentCount(vantor()), before);
    expectIdle();

    // A title with a dot (a file's name) is never reused.
    first->setTitle("sample.tif");
    ASSERT_TRUE(runCommand(cmd::Acquire));
    EXPECT_NE(activeDocument(), first);
    EXPECT_EQ(documentCount(vantor()), before + 1);
    expectIdle();
}

// Exposures take real time on a clock that only the test moves.
class LongExposureTest : public AcquireTest {
protected:
    ProgramOptions programOptions() const override
    {
        return ProgramOptions::timedOnDrivenClock();
    }
};

TEST_F(LongExposureTest, SecondAcquireDuringTheExposureStopsIt)
{
    plainAcquireHalf(ImageRaw, 5.0);
    bool pressed = false;
    int modeAtPress = -1;
    QTimer::singleShot(50, [&] {
        modeAtPress = vantor().Mode();
        vantor().OnAcquire();   // the toolbar button, pressed again
        pressed = true;
    });
    messages().expect("Exposure aborted by user.");
    ASSERT_TRUE(runCommand(cmd::Acquire));
    EXPECT_TRUE(pressed);
    EXPECT_EQ(modeAtPress, ModeAcquire);
    ASSERT_NE(activeDocument(), nullptr);
    expectIdle();

    // No request is left over: the next Acquire completes without a message.
    messages().verify();
    plainAcquireHalf(ImageRaw, 0.5);
    CVantorDoc* stopped = activeDocument();
    QTimer advance;
    QObject::connect(&advance, &QTimer::timeout, [&] { advanceClock(0.25); });
    advance.start(5);
    ASSERT_TRUE(runCommand(cmd::Acquire));
    advance.stop();
    EXPECT_NE(activeDocument(), stopped);
    EXPECT_EQ(activeDocument()->m_nState, DocIdle);
    expectIdle();
}

TEST_F(LongExposureTest, NoOtherRunStartsWhileAnAcquisitionWaits)
{
    plainAcquireHalf(ImageRaw, 5.0);
    size_t docsDuring = 0;
    bool focusing = true, scanning = true, video = true;
    QTimer::singleShot(50, [&] {
        docsDuring = documentCount(vantor());
        vantor().OnFocus();
        focusing = vantor().Focusing();
        vantor().OnScan();
        scanning = vantor().Scanning();
        vantor().OnVideo();
        video = vantor().Video();
        vantor().NewImage(8, 8);
        vantor().dispatchCommand(cmd::Calibrate);   // would ask to block the light
        EXPECT_EQ(documentCount(vantor()), docsDuring);
        EXPECT_EQ(vantor().Mode(), ModeAcquire);
        vantor().OnAcquire();   // stop
    });
    messages().expect("Exposure aborted by user.");
    ASSERT_TRUE(runCommand(cmd::Acquire));
    EXPECT_FALSE(focusing);
    EXPECT_FALSE(scanning);
    EXPECT_FALSE(video);
    expectIdle();
}

}  // namespace

namespace {

// The frame-transfer camera (the third built-in one) switches between millisecond and
// microsecond exposure units.
class SwitchableResolutionTest : public AcquireTest {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.profileInts["LAST CAMERA"] = 2;
        return o;
    }
    uint32_t cameraResolution()
    {
        uint32_t r = 99;
        EXPECT_TRUE(sim().GetParam(vantor().m_camera.handle, ParamCurrentResolution,
                                   ParamKindCurrent, &r));
        return r;
    }
};

TEST_F(SwitchableResolutionTest, CameraCheckKeepsTheResolutionTheCameraHasNow)
{
    ASSERT_EQ(vantor().m_camera.handle, 2);
    ASSERT_EQ(vantor().m_camera.resolutionSelectable, 1);
    // The record in milliseconds, as after a long exposure.
    vantor().m_camera.exposureTime = 2.0;
    uint32_t bytes = 0;
    ASSERT_TRUE(CamSetupExposure(&vantor().m_camera, &bytes, 1, false));
    ASSERT_EQ(cameraResolution(), 0u);
    ASSERT_DOUBLE_EQ(vantor().m_camera.unitsPerSecond, 1000.0);

    const size_t before = documentCount(vantor());
    vantor().CheckCamera();   // a bias frame of 0 s: the camera goes to microseconds
    EXPECT_EQ(documentCount(vantor()), before);
    EXPECT_FALSE(vantor().m_pBias.empty());
    // The record is back, except that its units are the camera's.
    EXPECT_DOUBLE_EQ(vantor().m_camera.exposureTime, 2.0);
    EXPECT_EQ(cameraResolution(), 1u);
    EXPECT_DOUBLE_EQ(vantor().m_camera.unitsPerSecond, 1000000.0);
    // So the next exposure is programmed in the units the camera uses.
    ASSERT_TRUE(CamSetupExposure(&vantor().m_camera, &bytes, 1, false));
    EXPECT_EQ(cameraResolution(), 0u);
    EXPECT_DOUBLE_EQ(vantor().m_camera.unitsPerSecond, 1000.0);
}

}  // namespace

namespace {

class DarkFileSearchTest : public AcquireTest {
protected:
    // A dark file of the camera's current region (or the one given) in the program folder.
    void writeDark(const std::string& name, StoredRegion region, int32_t exposureMs,
                   int64_t cutBytes = 0)
    {
        RawImageContent c;
        c.width = region.serialSize / region.serialBinning;
        c.height = region.parallelSize / region.parallelBinning;
        c.region = region;
        c.exposureMs = exposureMs;
        c.pixels.assign(size_t(c.width) * size_t(c.height), 500);
        std::string error;
        const std::string path = programDir() + "/" + name;
        ASSERT_TRUE(writeRawImage(path, c, error)) << error;
        if (cutBytes > 0)
            std::filesystem::resize_file(path, std::filesystem::file_size(path) - cutBytes);
    }
    StoredRegion acquireRegion()
    {
        const ExperimentRecord& e = experiment();
        return StoredRegion{e.parallelBinning[0], e.serialBinning[0], e.parallelOrigin[0],
                            e.serialOrigin[0],    e.parallelSize[0],  e.serialSize[0]};
    }
    // Acquire finds no usable dark file, the Calibrate prompt is cancelled and no dark frame is
    // kept.
    void expectNoDarkFileTaken()
    {
        messages().expect(kNotFound);
        messages().expect(kCalibratePrompt, fw::MsgIcon::Warning, fw::MsgButtons::OkCancel,
                          fw::MsgAnswer::Cancel);
        ASSERT_TRUE(runCommand(cmd::Acquire));
        EXPECT_TRUE(vantor().m_pDark.empty());
        expectIdle();
    }
};

TEST_F(DarkFileSearchTest, FilesThatDoNotServeTheRegionArePassedOver)
{
    plainAcquireHalf(ImageNormal, 0.1);
    experiment().shutterOpenMode[0] = 1;
    StoredRegion binned = acquireRegion();
    binned.parallelBinning = binned.serialBinning = 2;
    writeDark("zDrkA001.img", binned, 10000);                 // other binning
    writeDark("zDrkA002.img", acquireRegion(), 10000, 500);   // ends before its pixels
    writeDark("zDrkA003.img", acquireRegion(), 0);            // no exposure to scale by
    writeDark("zDrkB004.img", acquireRegion(), 10000);        // another camera's
    writeDark("zDrkA006.img", acquireRegion(), -10000);       // negative exposure
    expectNoDarkFileTaken();
}

// Dark files that would serve the region but cannot have been taken by the camera.
TEST_F(DarkFileSearchTest, FilesReachingOffTheChipAreNeverTaken)
{
    plainAcquireHalf(ImageNormal, 0.1);
    experiment().shutterOpenMode[0] = 1;
    // Covers the region but reaches past the chip's right and bottom edges.
    StoredRegion offChip = acquireRegion();
    offChip.serialSize = int32_t(vantor().m_camera.ccdWidth) - offChip.serialOrigin + 16;
    offChip.parallelSize = int32_t(vantor().m_camera.ccdHeight) - offChip.parallelOrigin + 8;
    writeDark("zDrkA007.img", offChip, 10000);
    // Starts left of the chip.
    StoredRegion left = acquireRegion();
    left.serialOrigin -= 64;
    left.serialSize += 64;
    writeDark("zDrkA008.img", left, 10000);
    expectNoDarkFileTaken();
}

// A FIFO under a dark file's name would make the search wait for a writer.
TEST_F(DarkFileSearchTest, SpecialFilesUnderADarkFileNameAreNeverOpened)
{
    plainAcquireHalf(ImageNormal, 0.1);
    experiment().shutterOpenMode[0] = 1;
    ASSERT_EQ(::mkfifo((programDir() + "/zDrkA000.img").c_str(), 0600), 0);
    std::filesystem::create_directory(programDir() + "/zDrkA001.img");
    expectNoDarkFileTaken();
}

TEST_F(DarkFileSearchTest, AFileOfALargerRegionServesAndItsExposureIsTaken)
{
    plainAcquireHalf(ImageNormal, 0.1);
    experiment().shutterOpenMode[0] = 1;
    StoredRegion small = acquireRegion();
    // The image covers the middle of the stored dark frame.
    experiment().serialOrigin[0] = small.serialOrigin + 8;
    experiment().serialSize[0] = small.serialSize - 16;
    experiment().parallelOrigin[0] = small.parallelOrigin + 4;
    experiment().parallelSize[0] = small.parallelSize - 8;
    writeDark("zDrkA005.img", small, 2500);
    ASSERT_TRUE(runCommand(cmd::Acquire));
    EXPECT_DOUBLE_EQ(vantor().m_dDarkExposure, 2.5);
    ASSERT_FALSE(vantor().m_pDark.empty());
    EXPECT_EQ(vantor().m_darkRegion.serialSize, small.serialSize);
    // The fresh bias was taken off inside the image's part only.
    const int64_t w = small.serialSize / small.serialBinning;
    const auto& dark = vantor().m_pDark;
    EXPECT_EQ(dark[0], 500);   // outside: as read
    const size_t inside = size_t((4 / small.parallelBinning + 1) * w + 8 / small.serialBinning + 1);
    EXPECT_LT(dark[inside], 500);
    expectIdle();
}

}  // namespace

TEST_F(AcquireTest, ChoosingAnExperimentMarksTheImageUnsavedOnlyWhenItsDisplayChanges)
{
    // The first default experiment, and an image of it that counts as saved.
    if (vantor().m_nCurrentExperiment[vantor().m_nLastCamera] != cmd::FirstExperiment) {
        ASSERT_TRUE(runCommand(cmd::FirstExperiment));
    }
    plainAcquireHalf(ImageRaw, 0.1);
    ASSERT_TRUE(runCommand(cmd::Acquire));
    CVantorDoc* doc = activeDocument();
    ASSERT_NE(doc, nullptr);
    doc->m_bUnsaved = 0;

    // General and Brightfield share their display block and their scaling: the picture
    // stays, and so does the saved state.
    ASSERT_EQ(0, std::memcmp(&vantor().m_experiments[0].display[0],
                             &vantor().m_experiments[2].display[0], sizeof(DisplaySettings)));
    ASSERT_TRUE(runCommand(cmd::FirstExperiment + 2));
    EXPECT_EQ(doc->m_bUnsaved, 0);

    // Back to General with another brightness: the image is shown otherwise.
    vantor().m_experiments[0].display[0].brightness += 10;
    ASSERT_TRUE(runCommand(cmd::FirstExperiment));
    EXPECT_EQ(mainFrame()->ActiveImageView()->m_settings.brightness,
              vantor().m_experiments[0].display[0].brightness);
    EXPECT_EQ(doc->m_bUnsaved, 1);
}
