// Corrected images end to end while the correction keeps the amounts of a run's frames: every
// way the calibration frames, their regions, the dark time, the exposure or the image region
// change gives the pixels of the straightforward correction with what holds now, never with
// amounts made before the change.
#include "support/ProgramFixture.h"

#include "program/VantorApp.h"
#include "camera/Calibration.h"
#include "cameralib/SimCameraLibrary.h"
#include "document/VantorDoc.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using Step = calib::CorrectionAmounts::Step;

const char* const kCalibratePrompt =
    "Calibrating the camera.\nPlease block all light to the camera.\nPress the OK button when ready.";
const char* const kRestoreLight = "Please restore light to the camera.";
const char* const kNotFound = "Calibration file not found for this camera.";

// What a corrected frame is corrected with: copies of the calibration frames, the scale, and
// the frame's region and level count.
struct Calibration {
    std::vector<MonoPixel> bias, dark;
    StoredRegion biasRegion{}, darkRegion{};
    double scale = 0.0;
    StoredRegion frameRegion{};
    int levels = 0;
};

// The scale the display update takes for the document: its half's exposure over the dark time.
double scaleFor(const CVantorApp& app, const CVantorDoc& doc)
{
    const double exposure = half(app.m_activeExperiment.exposureTime, doc.m_nHalf);
    return app.m_dDarkExposure > 0.0 ? exposure / app.m_dDarkExposure : 0.0;
}

Calibration calibrationNow(const CVantorApp& app, const CVantorDoc& doc)
{
    return Calibration{{app.m_pBias.begin(), app.m_pBias.end()},
                       {app.m_pDark.begin(), app.m_pDark.end()},
                       app.m_biasRegion,
                       app.m_darkRegion,
                       scaleFor(app, doc),
                       toStoredRegion(doc.m_acquiredRegion),
                       std::max(1, doc.m_nHistogramSize)};
}

// The straightforward correction of raw pixels of the frame's region, on the plain path.
std::vector<uint16_t> plainCorrected(const Calibration& c, std::vector<uint16_t> raw)
{
    calib::limitCorrectionPath(calib::CorrectionPath::Plain);
    const bool corrected = calib::subtractCalibration(
        raw.data(), calib::regionColumns(c.frameRegion), calib::regionRows(c.frameRegion), c.frameRegion,
        {c.bias.data(), c.bias.size(), c.biasRegion}, {c.dark.data(), c.dark.size(), c.darkRegion},
        c.scale, c.levels);
    calib::limitCorrectionPath(calib::CorrectionPath::Avx2);
    EXPECT_TRUE(corrected) << "the calibration frames do not serve the image";
    return raw;
}

size_t pixelCount(const CVantorDoc& doc) { return size_t(doc.m_nWidth) * size_t(doc.m_nHeight); }

std::vector<uint16_t> pixelsOf(const CVantorDoc& doc)
{
    return {doc.m_pFrame, doc.m_pFrame + pixelCount(doc)};
}

class KeptAmountsTest : public qvtest::ProgramFixture {
public:
    CVantorApp& vantor() { return *app(); }
    ExperimentRecord& experiment() { return vantor().m_activeExperiment; }

    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A dim flat scene with noise: calibration frames of every take differ pixel by pixel.
        for (int camera : {0, 2}) {
            camlib::SimCameraDescription& cam = sim().cameraDescription(camera);
            cam.scene = camlib::SimSceneKind::Flat;
            cam.sceneLevel[0] = cam.sceneLevel[1] = cam.sceneLevel[2] = 5.0;   // e/s
            cam.darkCurrent = 5.0;   // e/s
            cam.darkDoubling = 1.0e9;
        }
        useAcquireHalf(ImageRaw, 16, 8, 96, 64);
        // The camera programmed with the Acquire half, so that Calibrate takes its region.
        ASSERT_TRUE(runCommand(cmd::Acquire));
        ASSERT_TRUE(calibrateAnsweringOk());
        experiment().imageType[0] = ImageNormal;
        ASSERT_TRUE(runCommand(cmd::Acquire));
        ASSERT_NE(activeDocument(), nullptr);
        ASSERT_EQ(vantor().m_bApplyCorrection, 1);
    }

    // The Acquire half: an image of 14 s (a dark scale of 1.4 over the 10 s dark frame) of the
    // region given, in a new window, without a search or a save question.
    void useAcquireHalf(int32_t type, int32_t serialOrigin, int32_t parallelOrigin, int32_t serialSize,
                        int32_t parallelSize)
    {
        ExperimentRecord& e = experiment();
        e.imageType[0] = type;
        e.exposureTime[0] = 14.0;
        e.autoExposure[0] = 0;
        e.reuseWindow[0] = 0;
        e.sequenceFrames[0] = 1;
        e.saveOnClose[0] = 0;
        e.serialOrigin[0] = serialOrigin;
        e.parallelOrigin[0] = parallelOrigin;
        e.serialSize[0] = serialSize;
        e.parallelSize[0] = parallelSize;
        e.serialBinning[0] = e.parallelBinning[0] = 1;
    }

    // Raw pixels of the document's size around the bias level, many below what they lose.
    std::vector<uint16_t> rawFor(const CVantorDoc& doc)
    {
        std::uniform_int_distribution<int> level(40, 260);
        std::vector<uint16_t> raw(pixelCount(doc));
        for (auto& v : raw)
            v = uint16_t(level(m_random));
        return raw;
    }

    // The document shows raw pixels as a new frame: the display update corrects them.
    std::vector<uint16_t> shownAsNewFrame(CVantorDoc& doc, const std::vector<uint16_t>& raw)
    {
        std::copy(raw.begin(), raw.end(), doc.m_pFrame);
        doc.m_pCorrected.at(size_t(doc.m_nCurrentFrame)) = 0;
        doc.m_nState = DocAcquired;
        doc.UpdateDisplay();
        EXPECT_EQ(doc.m_pCorrected.at(size_t(doc.m_nCurrentFrame)), 1);
        return pixelsOf(doc);
    }

    // Three new frames in the active image, each as the straightforward correction with what
    // holds now has it; the last from amounts kept.
    void expectNewFramesCorrected(const std::string& when)
    {
        CVantorDoc* doc = activeDocument();
        ASSERT_NE(doc, nullptr) << when;
        for (int i = 0; i < 3; ++i) {
            const auto raw = rawFor(*doc);
            const auto want = plainCorrected(calibrationNow(vantor(), *doc), raw);
            ASSERT_EQ(shownAsNewFrame(*doc, raw), want) << when << ", frame " << i;
        }
        EXPECT_EQ(vantor().CorrectionAmounts().lastStep(), Step::FromAmounts) << when;
    }

private:
    std::mt19937 m_random{17};
};

struct Change {
    const char* name;
    std::function<void(KeptAmountsTest&)> apply;   // ends with a corrected image of its own
    bool ofAPart = false;   // the images before are of a part of the calibration frames' region
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class KeptAmountsChangeTest : public KeptAmountsTest, public ::testing::WithParamInterface<Change> {
public:
    void SetUp() override
    {
        KeptAmountsTest::SetUp();
        if (HasFatalFailure() || !GetParam().ofAPart)
            return;
        useAcquireHalf(ImageNormal, 16, 8, 80, 56);
        ASSERT_TRUE(runCommand(cmd::Acquire));
    }

    // The Acquire command's corrected image, with the messages it is to show expected.
    void acquireCorrected()
    {
        experiment().imageType[0] = ImageNormal;
        ASSERT_TRUE(runCommand(cmd::Acquire));
        messages().verify();
    }
    void calibrate() { ASSERT_TRUE(calibrateAnsweringOk()); }
    void takeBiasAlone()
    {
        experiment().imageType[0] = ImageBias;
        ASSERT_TRUE(runCommand(cmd::Acquire));
    }
    void selectCamera(int camera, const std::string& name)
    {
        messages().expect(name + " camera opened.", fw::MsgIcon::Warning, fw::MsgButtons::Ok);
        mainFrame()->SelectCamera(camera);
        messages().verify();
        useAcquireHalf(ImageNormal, 0, 0, 80, 60);
        messages().expect(kNotFound);
        messages().expect(kCalibratePrompt, fw::MsgIcon::Warning, fw::MsgButtons::OkCancel,
                          fw::MsgAnswer::Ok);
        messages().expect(kRestoreLight);
    }
};

TEST_P(KeptAmountsChangeTest, TheNextFramesAreCorrectedWithWhatHoldsNow)
{
    expectNewFramesCorrected("before the change");
    CVantorDoc* before = activeDocument();
    const Calibration old = calibrationNow(vantor(), *before);

    GetParam().apply(*this);
    if (HasFatalFailure())
        return;
    CVantorDoc* doc = activeDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(vantor().m_bApplyCorrection, 1);
    // Amounts made before the change would show.
    if (pixelCount(*doc) == pixelCount(*before) && doc->CameraRowLength() == before->CameraRowLength()) {
        const auto raw = rawFor(*doc);
        ASSERT_NE(plainCorrected(old, raw), plainCorrected(calibrationNow(vantor(), *doc), raw))
            << "the change leaves every amount as it was";
    }
    expectNewFramesCorrected("after the change");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptAmountsChangeTest,
    ::testing::Values(
        Change{"Calibrate",
               [](KeptAmountsTest& t) {
                   auto& c = static_cast<KeptAmountsChangeTest&>(t);
                   c.calibrate();
                   c.acquireCorrected();
               }},
        Change{"BiasFrameAlone",
               [](KeptAmountsTest& t) {
                   auto& c = static_cast<KeptAmountsChangeTest&>(t);
                   c.takeBiasAlone();
                   c.acquireCorrected();
               }},
        Change{"DarkFrameDroppedThenItsFileLoaded",
               [](KeptAmountsTest& t) {
                   auto& c = static_cast<KeptAmountsChangeTest&>(t);
                   c.app()->DropDarkFrame();
                   c.acquireCorrected();
               }},
        Change{"FramesForgottenThenTheDarkFileLoaded",
               [](KeptAmountsTest& t) {
                   auto& c = static_cast<KeptAmountsChangeTest&>(t);
                   c.app()->ForgetCalibrationFrames();
                   c.acquireCorrected();
               }},
        Change{"AnotherCamera",
               [](KeptAmountsTest& t) {
                   auto& c = static_cast<KeptAmountsChangeTest&>(t);
                   c.selectCamera(2, "Simulated EM 512");
                   c.acquireCorrected();
               }},
        Change{"AnotherDarkTime",
               [](KeptAmountsTest& t) {
                   auto& c = static_cast<KeptAmountsChangeTest&>(t);
                   c.app()->m_dDarkExposure = 12.5;
                   c.acquireCorrected();
               }},
        Change{"AnotherExposure",
               [](KeptAmountsTest& t) {
                   auto& c = static_cast<KeptAmountsChangeTest&>(t);
                   c.app()->m_activeExperiment.exposureTime[0] = 7.0;
                   c.acquireCorrected();
               }},
        Change{"AnotherRegionInsideTheFrames",
               [](KeptAmountsTest& t) {
                   auto& c = static_cast<KeptAmountsChangeTest&>(t);
                   c.useAcquireHalf(ImageNormal, 21, 11, 72, 50);
                   c.acquireCorrected();
               }},
        Change{"TheRegionMovedInsideTheFrames",
               [](KeptAmountsTest& t) {
                   auto& c = static_cast<KeptAmountsChangeTest&>(t);
                   c.useAcquireHalf(ImageNormal, 32, 16, 80, 56);
                   c.acquireCorrected();
               },
               true},
        Change{"FromAPartToTheWholeRegionOfTheFrames",
               [](KeptAmountsTest& t) {
                   auto& c = static_cast<KeptAmountsChangeTest&>(t);
                   c.useAcquireHalf(ImageNormal, 16, 8, 96, 64);
                   c.acquireCorrected();
               },
               true},
        Change{"ABiasFrameOfAPart",
               [](KeptAmountsTest& t) {
                   auto& c = static_cast<KeptAmountsChangeTest&>(t);
                   c.takeBiasAlone();
                   c.acquireCorrected();
               },
               true}),
    [](const auto& info) { return std::string(info.param.name); });

// The headline loop, Focus with its circular buffer, corrected: a new exposure given during the
// run is scaled into the frames after it. A camera without noise makes the same frame at each
// exposure, so that each corrected frame can be checked against a raw frame of the same loop.
class KeptAmountsFocusTest : public qvtest::ProgramFixture {
protected:
    CVantorApp& vantor() { return *app(); }
    ExperimentRecord& experiment() { return vantor().m_activeExperiment; }

    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        camlib::SimCameraDescription& cam = sim().cameraDescription(0);
        cam.noise = false;
        cam.darkCurrent = 450.0;   // e/s
        cam.darkDoubling = 1.0e9;
        ExperimentRecord& e = experiment();
        const SettingsHalf h = SettingsFocus;
        half(e.imageType, h) = ImageRaw;
        half(e.autoExposure, h) = 0;
        half(e.exposureTime, h) = 1.0;
        half(e.exposureMode, h) = ExposureTimed;
        half(e.circularBuffer, h) = 1;
        half(e.reuseWindow, h) = 1;
        half(e.serialOrigin, h) = 40;
        half(e.parallelOrigin, h) = 30;
        half(e.serialSize, h) = 72;
        half(e.parallelSize, h) = 40;
        half(e.serialBinning, h) = half(e.parallelBinning, h) = 1;
    }

    struct Frames {
        std::vector<uint16_t> first, second;   // at the first exposure, at the second
        Step firstStep = Step::Refused, secondStep = Step::Refused;
    };

    // A Focus run: the frame shown once `frames` frames were counted, then the exposure changed
    // to `second` s, and the frame shown `frames` frames later; the run then ends.
    Frames focusRun(double second, long frames)
    {
        Frames got;
        QTimer timer;
        long changedAt = -1;
        bool stopped = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            CVantorDoc* doc = activeDocument();
            if (stopped || vantor().Mode() != ModeFocus || !doc || doc->m_nState != DocIdle)
                return;
            const long n = vantor().m_nImageCounter;
            if (changedAt < 0 && n >= frames) {
                got.first = pixelsOf(*doc);
                got.firstStep = vantor().CorrectionAmounts().lastStep();
                half(experiment().exposureTime, SettingsFocus) = second;
                vantor().SetExposureChanged(true);
                changedAt = n;
            } else if (changedAt >= 0 && n >= changedAt + frames) {
                got.second = pixelsOf(*doc);
                got.secondStep = vantor().CorrectionAmounts().lastStep();
                stopped = true;
                vantor().dispatchCommand(cmd::Focus);
            }
        });
        timer.start(0);
        EXPECT_TRUE(runCommand(cmd::Focus));
        EXPECT_TRUE(stopped) << "the run did not reach its frames";
        half(experiment().exposureTime, SettingsFocus) = 1.0;
        return got;
    }
};

TEST_F(KeptAmountsFocusTest, ANewExposureDuringTheRunIsScaledIntoTheFramesAfterIt)
{
    // Raw frames of both exposures; the camera record then holds the Focus region for Calibrate.
    const Frames raw = focusRun(2.0, 3);
    ASSERT_FALSE(raw.first.empty());
    ASSERT_FALSE(raw.second.empty());
    ASSERT_NE(raw.first, raw.second);
    ASSERT_TRUE(calibrateAnsweringOk());

    half(experiment().imageType, SettingsFocus) = ImageNormal;
    const Frames corrected = focusRun(2.0, 4);
    CVantorDoc* doc = activeDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(vantor().m_bApplyCorrection, 1);
    EXPECT_EQ(corrected.firstStep, Step::FromAmounts);
    EXPECT_EQ(corrected.secondStep, Step::FromAmounts);

    Calibration c = calibrationNow(vantor(), *doc);
    c.scale = 1.0 / vantor().m_dDarkExposure;
    const auto firstWanted = plainCorrected(c, raw.first);
    EXPECT_EQ(corrected.first, firstWanted);
    c.scale = 2.0 / vantor().m_dDarkExposure;
    const auto secondWanted = plainCorrected(c, raw.second);
    EXPECT_EQ(corrected.second, secondWanted);
    // The frame of 2 s less the amounts of 1 s would differ.
    c.scale = 1.0 / vantor().m_dDarkExposure;
    EXPECT_NE(plainCorrected(c, raw.second), secondWanted);
}

}  // namespace
