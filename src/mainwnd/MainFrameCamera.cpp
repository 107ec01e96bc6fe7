// Programming the camera from one half of the current experiment, and completing an experiment
// from the open camera's present settings.
#include "mainwnd/MainFrame.h"

#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "camera/CameraSetpoint.h"
#include "cameralib/CameraLibrary.h"
#include "framework/MessageBox.h"
#include "resources/MainStringIds.h"

#include <cstring>

namespace {

// Shows the warning and returns false, so a failing step in ApplyCameraSettings can report its
// message and end with one `return refuse(id)`.
bool refuse(int textId)
{
    fw::messageBox(textId, fw::MsgIcon::Warning, fw::MsgButtons::Ok);
    return false;
}

}  // namespace

// Sends one half of the active experiment to the open camera in a fixed order and stops at the
// first setting the library refuses, after its warning. It returns true without touching the
// camera when no camera is open or the mode is not idle. Only a full pass records the half as
// programmed.
bool CMainFrame::ApplyCameraSettings(SettingsHalf half)
{
    AppState& app = *m_pApp;
    if (!app.m_bCameraOpen || app.Mode() != ModeIdle)
        return true;

    CameraLibrary& lib = cameraLibrary();
    CameraState& cam = app.m_camera;
    ExperimentRecord& exp = app.m_activeExperiment;
    const int16_t h = cam.handle;
    const int m = halfIndex(half);
    // A failure part way leaves the camera holding neither half.
    m_nProgrammedHalf = SettingsNone;

    // Readout port: recorded before the call whatever its result; the result is not looked at.
    // A port the camera does not have is passed on but never indexes the record.
    const int32_t port = exp.readoutPort[m];
    // Guards every index into the camera's per-port arrays. For example, port -1, or a port equal
    // to portCount or kMaxPorts, gives false, so the cached speed and gain stay as they were.
    const bool portKnown = port >= 0 && port < cam.portCount && port < kMaxPorts;
    if (portKnown)
        cam.currentPort = uint8_t(port);
    const uint32_t portValue = uint32_t(port);
    lib.SetParam(h, ParamReadoutPort, &portValue);

    // Speed and gain are cached under the port just sent, so the port has to go first.
    if (!lib.SetSpeedIndex(h, int16_t(exp.speedIndex[m])))
        return refuse(res::IDS_ERR_SPEED);
    if (portKnown)
        cam.speedIndex[port] = int16_t(exp.speedIndex[m]);

    if (!lib.SetGainIndex(h, int16_t(exp.gainIndex[m])))
        return refuse(res::IDS_ERR_GAIN);
    if (portKnown)
        cam.gainIndex[port] = int16_t(exp.gainIndex[m]);

    // Reading fills the record's offset with the camera's present one, so the write further down
    // puts that same value back after the speed, gain and mode changes. If the read fails with the
    // ignorable code, the record's own value is written instead. Any other failure refuses.
    int16_t offset = 0;
    if (lib.GetAdcOffset(h, &offset)) {
        exp.adcOffset[m] = offset;
        cam.adcOffset = offset;
    } else if (lib.GetLastErrorCode() != camlib::kErrorAdcOffsetIgnorable) {
        return refuse(res::IDS_ERR_ADC_OFFSET);
    }

    if (!lib.SetShutterCloseDelay(h, uint16_t(exp.shutterCloseDelay[m])))
        return refuse(res::IDS_ERR_CLOSE_DELAY);
    if (!lib.SetShutterOpenDelay(h, uint16_t(exp.shutterOpenDelay[m])))
        return refuse(res::IDS_ERR_OPEN_DELAY);
    if (!lib.SetShutterOpenMode(h, int16_t(exp.shutterOpenMode[m])))
        return refuse(res::IDS_ERR_OPEN_MODE);
    if (!lib.SetClearCount(h, uint16_t(exp.clearCount[m])))
        return refuse(res::IDS_ERR_CLEAR_COUNT);
    if (!lib.SetClearingMode(h, int16_t(exp.clearingMode[m])))
        return refuse(res::IDS_ERR_CLEARING_MODE);
    if (!lib.SetClockingMode(h, int16_t(exp.clockingMode[m])))
        return refuse(res::IDS_ERR_CLOCKING_MODE);

    // The record's setpoint is passed through setpointToWrite with the camera's lower and upper
    // limits before it is sent.
    const int16_t setpoint = setpointToWrite(exp.setPoint[m], cam.setpointLower, cam.setpointUpper);
    if (!lib.SetSetpoint(h, setpoint))
        return refuse(res::IDS_ERR_SETPOINT);

    // Comes after the speed, gain and clocking steps; the ignorable error code counts as success
    // here, as it does for the read.
    if (!lib.SetAdcOffset(h, int16_t(exp.adcOffset[m])) &&
        lib.GetLastErrorCode() != camlib::kErrorAdcOffsetIgnorable)
        return refuse(res::IDS_ERR_ADC_OFFSET);

    // Skipped entirely on cameras without multiplication gain. A successful write clears the
    // application's gain-changed flag.
    if (cam.multGainAvailable) {
        const uint16_t gain = exp.multiplicationGain[m];
        if (!lib.SetParam(h, ParamMultiplicationGain, &gain))
            return refuse(res::IDS_ERR_MULT_GAIN);
        app.SetGainChanged(false);
    }
    // Any half other than Focus is recorded as Acquire.
    m_nProgrammedHalf = half == SettingsFocus ? SettingsFocus : SettingsAcquire;
    return true;
}

// Fills `record` from the open camera's region origins, setpoint and other settings, then
// overrides both halves. With no camera open the record is left untouched. Clearing
// completeFromCamera means OnSelectExperiment no longer calls this for that slot.
void CMainFrame::SetExperimentCameraDefaults(ExperimentRecord& record)
{
    const AppState& app = *m_pApp;
    if (!app.m_bCameraOpen)
        return;
    const CameraState& cam = app.m_camera;
    // Chips whose name contains "253" get both binnings forced to 1 in both halves.
    const bool chip253 = chipNameText(cam).find("253") != std::string::npos;
    FillRecordFromCamera(record, cam, cam.region.parallelOrigin, cam.region.serialOrigin,
                         cam.setpoint);
    for (int m = 0; m < 2; ++m) {
        // Both dimensions must be under 700. A 512×512 chip gets zoom 1.0; a 512×1024 chip keeps
        // the record's zoom.
        if (cam.ccdWidth < 700 && cam.ccdHeight < 700)
            record.zoom[m] = 1.0;
        if (chip253) {
            record.parallelBinning[m] = 1;
            record.serialBinning[m] = 1;
        }
        // The shutter delays always come from the camera, replacing whatever the record held.
        record.shutterOpenDelay[m] = cam.shutterOpenDelay;
        record.shutterCloseDelay[m] = cam.shutterCloseDelay;
    }
    record.completeFromCamera = 0;
}
