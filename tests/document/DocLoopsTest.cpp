// The Video loop on the simulated camera, the video window, and the automatic exposure search.
#include "DocTestSupport.h"
#include "support/RunStateTestAccess.h"

#include "cameralib/SimCameraLibrary.h"
#include "framework/Dialog.h"
#include "document/AutoExposureDlg.h"

#include <cstring>

namespace {

using doctest::EveryPump;

TEST(VideoRegionTest, CentredWindowOfTheChip)
{
    // The window is 660 x 500 centred on the chip, unbinned: serial origin (1392 - 660) / 2 = 366,
    // parallel origin (1040 - 500) / 2 = 270.
    const CameraRegion r = videoRegion(1392, 1040);
    EXPECT_EQ(r.serialOrigin, 366);
    EXPECT_EQ(r.serialSize, 660);
    EXPECT_EQ(r.serialBinning, 1);
    EXPECT_EQ(r.parallelOrigin, 270);
    EXPECT_EQ(r.parallelSize, 500);
    EXPECT_EQ(r.parallelBinning, 1);
    // A chip smaller than the window: the whole chip, never a negative origin.
    const CameraRegion small = videoRegion(512, 512);
    EXPECT_EQ(small.serialOrigin, 0);
    EXPECT_EQ(small.serialSize, 512);
    // Only the serial side is narrower than the window here; the parallel side keeps 500 rows,
    // centred at (512 - 500) / 2 = 6.
    EXPECT_EQ(small.parallelOrigin, 6);
    EXPECT_EQ(small.parallelSize, 500);
}

class InstantLoopTest : public doctest::TimedDocFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        // Time scale 0 instead of the fixture's 1, so exposures do not take their time on the
        // driven clock and no tick has to advance it.
        o.timeScale = 0.0;
        return o;
    }
};

TEST_F(InstantLoopTest, VideoCountsFramesAndRestoresTheCameraRecord)
{
    app()->m_camera.exposureTime = 0.0;
    app()->m_nImageCounter = 0;
    app()->SetStopRequest(true);   // left over: must not end the run at once
    // Copied before the run so the whole record, region and exposure time included, can be
    // compared byte for byte afterwards.
    const CameraState before = app()->m_camera;
    CameraRegion during{};
    // Runs on every event pass: once at least five frames are counted it captures the region in
    // use and switches to idle, which is what ends the Video loop.
    EveryPump tick([&] {
        if (app()->Mode() == ModeVideo && app()->m_nImageCounter >= 5) {
            during = app()->m_camera.region;
            qvtest::setMode(*app(), ModeIdle);
        }
    });
    qvtest::setMode(*app(), ModeVideo);
    // A document of the Video mode must come out at the window size, 660 x 500, and in the
    // acquiring state.
    auto doc = std::make_unique<CVantorDoc>();
    EXPECT_GE(app()->m_nImageCounter, 5);
    EXPECT_EQ(during.serialSize, 660);
    EXPECT_EQ(during.parallelSize, 500);
    // The expected origin is computed from the simulated chip width in the camera record rather
    // than written as a number.
    EXPECT_EQ(during.serialOrigin, (app()->m_camera.ccdWidth - 660) / 2);
    EXPECT_EQ(doc->m_nWidth, 660);
    EXPECT_EQ(doc->m_nHeight, 500);
    EXPECT_EQ(doc->m_nState, DocAcquiring);
    EXPECT_EQ(std::memcmp(&app()->m_camera, &before, sizeof before), 0);
    // The stale stop request set above has been cleared, and no quit request was raised.
    EXPECT_EQ(app()->StopRequest(), 0);
    EXPECT_EQ(app()->QuitRequest(), 0);
}

TEST_F(InstantLoopTest, FailedVideoSetUpLeavesTheRecordAsItWas)
{
    const CameraState before = app()->m_camera;
    // The simulated camera fails the sequence set-up with code 3200, and the error box must show
    // that code after the fixed text.
    sim().failCall("SetupSequence", 3200);
    messages().expect("Cannot setup exposure\n\nZETRA error code = 3200", fw::MsgIcon::Error);
    qvtest::setMode(*app(), ModeVideo);
    auto doc = std::make_unique<CVantorDoc>();
    messages().verify();
    // Faults are cleared before returning to idle so that the mode change itself meets a working
    // camera.
    sim().clearFaults();
    qvtest::setMode(*app(), ModeIdle);
    // A failed set-up leaves the camera record byte for byte as it was before Video started.
    EXPECT_EQ(std::memcmp(&app()->m_camera, &before, sizeof before), 0);
}

class AutoExposeTest : public doctest::TimedDocFixture {
protected:
    void SetUp() override
    {
        doctest::TimedDocFixture::SetUp();
        ExperimentRecord& e = app()->m_activeExperiment;
        half(e.autoExposure, SettingsAcquire) = 1;
        // The search starts from 0.05 s and may go no higher than 5 s.
        half(e.exposureTime, SettingsAcquire) = 0.05;
        half(e.autoExposureLimit, SettingsAcquire) = 5.0;
        app()->ForgetLastPeak();
        app()->m_nBadPixelCount = 10;
        app()->m_camera.readoutAllowance = 1.5;
        // The chip has collected light since start-up; one frame clears it.
        EveryPump tick([&] { advanceClock(0.01); });
        auto doc = makeDocument();
        app()->m_camera.exposureTime = 0.0;
        app()->m_camera.exposureMode = ExposureTimed;
        // A zero-length timed exposure read out once; ASSERT ends the test if set-up, start or
        // wait fails.
        ASSERT_TRUE(doc->SetupExposure(true) && doc->StartExposure() && doc->WaitForExposure());
    }
};

TEST_F(AutoExposeTest, ReachesTheTargetWithinItsLimit)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    half(e.intensityTarget, SettingsAcquire) = 3000;
    EveryPump tick([&] { advanceClock(0.01); });
    auto doc = makeDocument();
    // Searches for an exposure time whose peak meets the 3000 target and writes it back into the
    // experiment's acquire setting.
    const bool ok = doc->AutoExpose(true);
    EXPECT_TRUE(ok);
    EXPECT_EQ(app()->m_bAutoExposureOk, 1);
    const double found = half(e.exposureTime, SettingsAcquire);
    EXPECT_GT(found, 0.05);
    EXPECT_LE(found, 5.0);
    // The window is gone again and the frame count restored.
    EXPECT_FALSE(doc->m_pAutoExposureDlg->hasWindow());
    // The run changed the frame count while searching, and it must be back at 1.
    EXPECT_EQ(doc->m_nFrames, 1);
    // A frame at the exposure found has its peak near the target.
    app()->m_camera.exposureTime = found;
    ASSERT_TRUE(doc->SetupExposure(false) && doc->StartExposure() && doc->WaitForExposure());
    doc->ComputeHistogram();
    // The peak may miss the target by 450 counts, 15 per cent of 3000.
    EXPECT_NEAR(doc->m_nPeak, 3000, 450);
}

TEST_F(AutoExposeTest, StopsAtTheLimitWhenTooDark)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    // A peak of 60000 cannot be reached within 0.2 s with the shutter closed, so the search must
    // stop at the limit, report failure and leave the limit as the exposure time.
    half(e.intensityTarget, SettingsAcquire) = 60000;
    half(e.autoExposureLimit, SettingsAcquire) = 0.2;
    // Shutter kept closed: only bias and a little dark current reach the chip.
    half(e.shutterOpenMode, SettingsAcquire) = 0;
    // The simulated camera's shutter is set as well, so the camera matches the experiment.
    sim().SetShutterOpenMode(app()->m_camera.handle, 0);
    EveryPump tick([&] { advanceClock(0.01); });
    auto doc = makeDocument();
    EXPECT_FALSE(doc->AutoExpose(true));
    EXPECT_EQ(doc->m_nAutoExposureState, AutoExpAtLimit);
    EXPECT_DOUBLE_EQ(half(e.exposureTime, SettingsAcquire), 0.2);
    EXPECT_EQ(app()->m_bAutoExposureOk, 0);
}

TEST_F(AutoExposeTest, WindowReopensWhereTheUserLeftIt)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    half(e.intensityTarget, SettingsAcquire) = 0;   // converges on the first trial
    auto doc = makeDocument();
    // The stored position where the dialog is to open the first time.
    doc->m_ptAutoExposure = QPoint(120, 140);
    QPoint firstSeen, secondSeen;
    bool moved = false;
    // The first time the window exists, its position is recorded and it is moved as a user would;
    // after that, only the first position seen while not cancelled is kept.
    EveryPump tick([&] {
        advanceClock(0.01);
        if (fw::Dialog* w = doc->m_pAutoExposureDlg->window()) {
            if (!moved) {
                firstSeen = w->pos();
                w->move(300, 310);
                moved = true;
            } else if (secondSeen.isNull() && !doc->m_pAutoExposureDlg->m_bCancelled) {
                secondSeen = w->pos();
            }
        }
    });
    EXPECT_TRUE(doc->AutoExpose(true));
    EXPECT_EQ(firstSeen, QPoint(120, 140));
    // Closing the dialog saved its last position into the document.
    EXPECT_EQ(doc->m_ptAutoExposure, QPoint(300, 310));
    // Moving is disabled and the capture reset, so the second run records where the window opens
    // instead of moving it.
    moved = true;
    secondSeen = QPoint();
    EXPECT_TRUE(doc->AutoExpose(false));
    EXPECT_EQ(secondSeen, QPoint(300, 310));
}

}  // namespace
