#pragma once
// The property window with cameras of the test's own: chips of even and odd size, a chip whose
// X binning is fixed, a camera with two readout ports and a mechanical shutter. Camera 0 opens
// at start; switchTo() selects another as the Select Camera command does.
#include "SheetTestSupport.h"

#include "cameralib/SimCameraLibrary.h"
#include "document/VantorDoc.h"

#include <QLineEdit>

namespace pagetest {

// Camera 0: 1024 by 1024, two ports. Camera 1: 1025 by 771. Camera 2: 512 by 512, chip "253".
inline const char* kCameras =
    "camera Even Camera\n"
    "chip QVT-1024E\n"
    "size 1024 1024\n"
    "setpoint-range -5000 2500\n"
    "setpoint -2000\n"
    "adc-offset 150\n"
    "clear-count 3\n"
    "clearing-mode 2\n"
    "clocking-mode 1\n"
    "shutter 20 30 2\n"
    "shutter-kind mechanical\n"
    "noise off\n"
    "port Normal\n"
    "speed 50 16 8 4 1,2,4\n"
    "speed 100 14 6 2 2,3\n"
    "speed 1000 12 4 1 1-2\n"
    "port Low Noise\n"
    "speed 2000 16 3 1 1-4\n"
    "speed 4000 15 2 1 1,3\n"
    "camera Odd Camera\n"
    "chip QVT-1025\n"
    "size 1025 771\n"
    "setpoint-range -3000 1000\n"
    "noise off\n"
    "port Normal\n"
    "speed 100 16 8 4 1\n"
    "camera Fixed Binning Camera\n"
    "chip QVT-2530\n"
    "size 512 512\n"
    "noise off\n"
    "port Normal\n"
    "speed 100 16 8 4 1\n";

constexpr int EvenCamera = 0;
constexpr int OddCamera = 1;
constexpr int FixedBinningCamera = 2;

class PageFixture : public sheettest::SheetFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.camerasFile = kCameras;
        return o;
    }
    void SetUp() override
    {
        sheettest::SheetFixture::SetUp();
        prepareExperiment();
    }
    // Both halves: raw images without automatic exposure, upright, no save question.
    void prepareExperiment()
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        for (int i = 0; i < 2; ++i) {
            e.imageType[i] = ImageRaw;
            e.autoExposure[i] = 0;
            e.exposureTime[i] = 0.01;
            e.saveOnClose[i] = 0;
            e.reuseWindow[i] = 0;
            e.rotation[i] = 0;
            e.mirrorX[i] = e.mirrorY[i] = 0;
            e.circularBuffer[i] = 0;
        }
    }
    void switchTo(int camera)
    {
        const std::string name = app()->m_camera.cameraNames[camera];
        messages().expect(name + " camera opened.");
        mainFrame()->SelectCamera(camera);
        ASSERT_EQ(app()->m_camera.handle, camera);
        prepareExperiment();
    }
    CPropRegion& regionPage() const { return sheet().m_region; }
    CPropSpeed& speedPage() const { return sheet().m_speed; }
    CPropShutter& shutterPage() const { return sheet().m_shutter; }
    CPropParms& parmsPage() const { return sheet().m_parms; }

    static std::string cameraBytes(const CameraState& c)
    {
        return std::string(reinterpret_cast<const char*>(&c), sizeof c);
    }
    // The experiment and the camera record after an Apply that changes nothing, so that a
    // later Apply can be compared byte for byte with them.
    void baselineApply()
    {
        EnableApply();
        pressApply();
        ASSERT_FALSE(applyEnabled());
        deliverPosted();
        posted.clear();
        // As after a show: the sheet's half is the recorded one again.
        app()->RecordSettingsHalf(sheet().m_nShownHalf);
        recordBefore = sheettest::bytesOf(app()->m_activeExperiment);
        cameraBefore = cameraBytes(app()->m_camera);
    }
    // The acquisition's set-up as the library was given it (the last one).
    std::vector<int64_t> lastSetup() const
    {
        for (auto it = sim().callLog().rbegin(); it != sim().callLog().rend(); ++it)
            if (it->name == "SetupSequence")
                return it->args;
        return {};
    }
    // Calls of `name` in the log from position `from` on.
    std::vector<camlib::SimCall> callsSince(size_t from, const std::string& name) const
    {
        std::vector<camlib::SimCall> calls;
        const auto& log = sim().callLog();
        for (size_t i = from; i < log.size(); ++i)
            if (log[i].name == name)
                calls.push_back(log[i]);
        return calls;
    }
    bool isReadOnly(fw::Dialog& page, int id) const
    {
        auto* e = page.controlAs<QLineEdit>(id);
        return e && e->isReadOnly();
    }
    // Acquire with the Acquire half; the new image window's document.
    CVantorDoc* acquire()
    {
        if (!runCommand(cmd::Acquire))
            return nullptr;
        if (!pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); }))
            return nullptr;
        return activeDocument();
    }

    std::string recordBefore;
    std::string cameraBefore;
};

}  // namespace pagetest
