// The property window left open while Calibrate or a dark file sets the dark exposure time:
// Apply with any image type keeps the time they set, and corrected images come out as with the
// window closed.
#include "SheetTestSupport.h"

#include "camera/Calibration.h"
#include "cameralib/SimCameraLibrary.h"
#include "document/VantorDoc.h"
#include "resources/templates/ExposureTemplate.h"

#include <vector>

using namespace res;
using namespace sheettest;

namespace {

const char* const kCalibratePrompt =
    "Calibrating the camera.\nPlease block all light to the camera.\nPress the OK button when ready.";
const char* const kRestoreLight = "Please restore light to the camera.";

// A flat scene without noise with a dark current: the dark frame's scaling shows in every pixel.
class SheetDarkTimeTest : public SheetFixture {
protected:
    void SetUp() override
    {
        SheetFixture::SetUp();
        camlib::SimCameraDescription& cam = sim().cameraDescription(0);
        cam.scene = camlib::SimSceneKind::Flat;
        cam.sceneLevel[0] = cam.sceneLevel[1] = cam.sceneLevel[2] = 1500.0;
        cam.noise = false;
        cam.darkCurrent = 450.0;
        cam.darkDoubling = 1.0e9;
        ExperimentRecord& e = app()->m_activeExperiment;
        e.imageType[0] = ImageRaw;
        e.exposureTime[0] = 1.0;
        e.autoExposure[0] = 0;
        e.reuseWindow[0] = 0;
        e.sequenceFrames[0] = 1;
        e.saveOnClose[0] = 0;
        e.shutterOpenMode[0] = 1;
        // The camera programmed with the Acquire half, so that the dark frame matches it.
        ASSERT_TRUE(runCommand(cmd::Acquire));
        calibrate();
        e.imageType[0] = ImageNormal;
    }

    void calibrate()
    {
        messages().expect(kCalibratePrompt, fw::MsgIcon::Warning, fw::MsgButtons::OkCancel,
                          fw::MsgAnswer::Ok);
        messages().expect(kRestoreLight);
        ASSERT_TRUE(runCommand(cmd::Calibrate));
        messages().verify();
        ASSERT_EQ(app()->m_dDarkExposure, 10.0);
    }

    // The pixels of a corrected image of the Acquire half.
    std::vector<MonoPixel> correctedImage()
    {
        app()->m_activeExperiment.imageType[0] = ImageNormal;
        if (!runCommand(cmd::Acquire))
            return {};
        CVantorDoc* doc = activeDocument();
        if (!doc || !doc->m_pFrame)
            return {};
        return {doc->m_pFrame, doc->m_pFrame + size_t(doc->m_nWidth) * size_t(doc->m_nHeight)};
    }

    // Apply with `type` chosen on the Exposure page and nothing else changed.
    void applyWithType(int type)
    {
        choose(exposure(), IDC_EXP_IMAGE_TYPE, type);
        app()->SetExposureChanged(false);
        EnableApply();
        pressApply();
    }
};

}  // namespace

TEST_F(SheetDarkTimeTest, ApplyAfterCalibrateKeepsItsDarkTimeWithEveryImageType)
{
    const std::vector<MonoPixel> closed = correctedImage();
    ASSERT_FALSE(closed.empty());

    // The window took a dark time of 7.5 s; Calibrate then sets 10 s.
    app()->m_dDarkExposure = 7.5;
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    calibrate();
    for (int type : {ImageNormal, ImageRaw, ImageBias, ImageDark, ImageNormal}) {
        SCOPED_TRACE(type);
        applyWithType(type);
        EXPECT_EQ(app()->m_dDarkExposure, 10.0);
        EXPECT_EQ(app()->ExposureChanged(), 0) << "no time changed";
        EXPECT_EQ(app()->m_activeExperiment.exposureTime[0], 1.0);
        EXPECT_EQ(app()->m_activeExperiment.imageType[0], type);
    }
    EXPECT_EQ(correctedImage(), closed);

    // A dark time typed for Dark is stored, and is a change.
    choose(exposure(), IDC_EXP_IMAGE_TYPE, ImageDark);
    EXPECT_EQ(exposure().itemText(IDC_EXP_TIME), "10") << "the page holds the time Calibrate set";
    type(exposure(), IDC_EXP_TIME, "12");
    app()->SetExposureChanged(false);
    pressApply();
    EXPECT_EQ(app()->m_dDarkExposure, 12.0);
    EXPECT_EQ(app()->ExposureChanged(), 1);
    EXPECT_EQ(app()->m_activeExperiment.exposureTime[0], 1.0) << "the half keeps its own time";
}

TEST_F(SheetDarkTimeTest, ApplyAfterADarkFileWasLoadedKeepsTheFilesDarkTime)
{
    const std::vector<MonoPixel> closed = correctedImage();
    ASSERT_FALSE(closed.empty());

    // As after a restart with a dark time of 7.5 s: the window takes it, then the next corrected
    // image loads the 10-second dark file.
    app()->m_pBias.clear();
    app()->m_pDark.clear();
    app()->m_dDarkExposure = 7.5;
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    EXPECT_EQ(correctedImage(), closed);
    ASSERT_EQ(app()->m_dDarkExposure, 10.0);
    for (int type : {ImageDark, ImageNormal}) {
        SCOPED_TRACE(type);
        applyWithType(type);
        EXPECT_EQ(app()->m_dDarkExposure, 10.0);
        EXPECT_EQ(app()->ExposureChanged(), 0);
    }
    EXPECT_EQ(correctedImage(), closed);
}

// A dark time typed for Dark scales the dark frame into the next corrected images, also when the
// correction keeps the amounts of the images before.
TEST_F(SheetDarkTimeTest, ADarkTimeTypedForDarkScalesTheNextCorrectedImages)
{
    app()->m_activeExperiment.imageType[0] = ImageRaw;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    const CVantorDoc* rawDoc = activeDocument();
    ASSERT_NE(rawDoc, nullptr);
    const std::vector<MonoPixel> raw(rawDoc->m_pFrame,
                                     rawDoc->m_pFrame + size_t(rawDoc->m_nWidth) * size_t(rawDoc->m_nHeight));
    const StoredRegion region = toStoredRegion(rawDoc->m_acquiredRegion);
    const int levels = rawDoc->m_nHistogramSize;
    auto wanted = [&](double darkTime) {
        std::vector<MonoPixel> out = raw;
        const AppState& a = *app();
        calib::limitCorrectionPath(calib::CorrectionPath::Plain);
        EXPECT_TRUE(calib::subtractCalibration(
            out.data(), calib::regionColumns(region), calib::regionRows(region), region,
            {a.m_pBias.data(), a.m_pBias.size(), a.m_biasRegion}, {a.m_pDark.data(), a.m_pDark.size(), a.m_darkRegion},
            1.0 / darkTime, levels));
        calib::limitCorrectionPath(calib::CorrectionPath::Avx2);
        return out;
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(correctedImage(), wanted(10.0)) << i;
    EXPECT_EQ(app()->CorrectionAmounts().lastStep(), calib::CorrectionAmounts::Step::FromAmounts);
    ASSERT_NE(wanted(12.0), wanted(10.0));

    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    choose(exposure(), IDC_EXP_IMAGE_TYPE, ImageDark);
    type(exposure(), IDC_EXP_TIME, "12");
    pressApply();
    ASSERT_EQ(app()->m_dDarkExposure, 12.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(correctedImage(), wanted(12.0)) << i;
}
