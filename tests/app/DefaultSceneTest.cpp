// The built-in cameras with the default experiments: Acquire, Focus and Scan show the scene,
// and the frames of Calibrate hold none of its light.
#include "support/ProgramFixture.h"

#include "program/VantorApp.h"
#include "cameralib/SimCameraLibrary.h"
#include "cameralib/SimSensor.h"
#include "document/VantorDoc.h"
#include "resources/CommandIds.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Calibrate must show these texts exactly; the test answers the prompt with OK so the calibration
// goes on to take its frames.
const char* const kCalibratePrompt =
    "Calibrating the camera.\nPlease block all light to the camera.\nPress the OK button when ready.";
const char* const kRestoreLight = "Please restore light to the camera.";

// Returns -1 for an empty range, so a missing frame falls below any bias and fails every
// greater-than check that uses it.
template <class T> double meanOf(const T* p, size_t n)
{
    return n == 0 ? -1.0 : std::accumulate(p, p + n, 0.0) / double(n);
}

double frameMean(const CVantorDoc& doc)
{
    if (!doc.m_pFrame)
        return -1.0;
    // Width and height are widened to size_t before they are multiplied, so a large frame's pixel
    // count cannot overflow int.
    return meanOf(doc.m_pFrame, size_t(doc.m_nWidth) * size_t(doc.m_nHeight));
}

// The parameter is a built-in camera index, 0 to 2. It is written to the profile as LAST CAMERA so
// the program opens that camera at start.
class DefaultSceneTest : public qvtest::ProgramFixture, public ::testing::WithParamInterface<int> {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.profileInts["LAST CAMERA"] = GetParam();
        return o;
    }
    CVantorApp& vantor() { return *app(); }

    // Requires both a bias frame and a dark frame afterwards; the later mean checks read them.
    void calibrate()
    {
        messages().expect(kCalibratePrompt, fw::MsgIcon::Warning, fw::MsgButtons::OkCancel,
                          fw::MsgAnswer::Ok);
        messages().expect(kRestoreLight);
        ASSERT_TRUE(runCommand(cmd::Calibrate));
        messages().verify();
        ASSERT_FALSE(vantor().m_pBias.empty());
        ASSERT_FALSE(vantor().m_pDark.empty());
    }

    // Counts per second of dark current the camera gives at its present settings.
    double darkCountsPerSecond()
    {
        const CameraState& c = vantor().m_camera;
        const camlib::SimCameraDescription& d = sim().cameraDescription(c.handle);
        const camlib::SimSpeed& speed =
            d.ports.at(c.currentPort).speeds.at(size_t(c.speedIndex[c.currentPort]));
        // The camera's dark rate at the setpoint divided by 100, times the current port's gain,
        // over the speed's electrons per ADU. For example, a rate of 2 at gain 1 and 4 electrons
        // per ADU gives 0.5 counts per second.
        return camlib::darkRate(d, c.setpoint / 100.0) * c.gainIndex[c.currentPort] /
               speed.electronsPerAdu;
    }

    // The mean of the frame a run of `command` shows after a few frames.
    double runMean(int command)
    {
        double seen = -1.0;
        bool stopped = false;
        QTimer timer;
        // Fires about every millisecond during the run. Once three images are counted and a window
        // is active, it reads that frame's mean and dispatches the same command again to stop the
        // run. The stopped flag keeps it from stopping twice.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (stopped || vantor().m_nImageCounter < 3 || !activeDocument())
                return;
            seen = frameMean(*activeDocument());
            stopped = true;
            vantor().dispatchCommand(command);
        });
        timer.start(1);
        EXPECT_TRUE(runCommand(command));
        timer.stop();
        EXPECT_TRUE(stopped);
        // Stays -1 if the run ended before three frames.
        return seen;
    }
};

TEST_P(DefaultSceneTest, AcquireFocusAndScanShowTheSceneWithEachDefaultExperiment)
{
    ASSERT_EQ(vantor().m_bCameraOpen, 1);
    ASSERT_EQ(vantor().m_nLastCamera, GetParam());
    calibrate();
    const double bias = meanOf(vantor().m_pBias.data(), vantor().m_pBias.size());
    for (int id = cmd::FirstExperiment; id < cmd::FirstExperiment + 3; ++id) {
        // The current experiment is kept per camera. A command is run only to change to a
        // different experiment.
        if (vantor().m_nCurrentExperiment[vantor().m_nLastCamera] != id) {
            ASSERT_TRUE(runCommand(id)) << id;
        }
        ExperimentRecord& e = vantor().m_activeExperiment;
        ASSERT_EQ(e.shutterOpenMode[0], 0) << "the default Acquire half never opens a shutter";
        // Saving on close is turned off for both halves, so windows close without a save prompt.
        e.saveOnClose[0] = e.saveOnClose[1] = 0;
        ASSERT_TRUE(runCommand(cmd::Acquire)) << id;
        ASSERT_NE(activeDocument(), nullptr) << id;
        const double acquired = frameMean(*activeDocument());
        // Well above: the scene adds many times what bias and dark current give.
        const double floor = bias + darkCountsPerSecond() * e.exposureTime[0];
        std::printf("camera %d experiment %d: bias %.1f, bias and dark %.1f, Acquire %.1f (%.3f s)\n",
                    GetParam(), id, bias, floor, acquired, e.exposureTime[0]);
        EXPECT_GT(acquired, floor + 100.0) << id;
        EXPECT_GT(acquired, 1.5 * floor) << id;

        const double scanned = runMean(cmd::Scan);
        const double focused = runMean(cmd::Focus);
        std::printf("    Scan %.1f, Focus %.1f\n", scanned, focused);
        EXPECT_GT(scanned, floor + 100.0) << id;
        EXPECT_GT(focused, 1.2 * bias) << id;
    }
}

TEST_P(DefaultSceneTest, CalibrateFramesHoldNoSceneLight)
{
    // A scene so bright that any of its light would fill the chip.
    camlib::SimCameraDescription& d = sim().cameraDescription(GetParam());
    // Every scene level is set, so light through any path would dominate the frames.
    for (double& level : d.sceneLevel)
        level = 1e6;
    calibrate();
    const double bias = meanOf(vantor().m_pBias.data(), vantor().m_pBias.size());
    const double dark = meanOf(vantor().m_pDark.data(), vantor().m_pDark.size());
    std::printf("camera %d: bias %.1f, dark over bias %.2f, dark current %.2f counts\n",
                GetParam(), bias, dark, darkCountsPerSecond() * 10.0);
    // The bias frame must sit within 3 counts of the camera's ADC offset.
    EXPECT_NEAR(bias, vantor().m_camera.adcOffset, 3.0);
    // Bias-subtracted and cut at 0, the dark frame holds its dark current and a little noise.
    EXPECT_LT(dark, darkCountsPerSecond() * 10.0 + 10.0);
}

// Test names become Camera0, Camera1 and Camera2.
INSTANTIATE_TEST_SUITE_P(BuiltInCameras, DefaultSceneTest, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Camera" + std::to_string(info.param); });

}  // namespace
