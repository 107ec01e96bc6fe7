/*
 * Reads the shutter's open and close delays and its open mode from the camera library when a
 * camera is open and idle, and otherwise uses mode 1 and delays of 0. Each value is also kept as a
 * starting value. Kill-focus and selection handlers enable Apply only for a value that differs
 * from its start, while typing in a delay box enables Apply at once. The open and close buttons
 * pass a state to AbortExposure. Loading ends by asking for the shutter to be closed.
 */
#include "settings/PropShutter.h"

#include "app/VantorApp.h"
#include "cameralib/CameraLibrary.h"
#include "framework/DataExchange.h"
#include "framework/MessageBox.h"
#include "resources/SettingsStringIds.h"
#include "resources/templates/ShutterTemplate.h"
#include "settings/SheetRules.h"

using namespace res;

namespace {
constexpr int OpenModes = 5;

// LoadShutter and SetShutterState both call the camera only when this holds.
bool cameraIdle()
{
    const AppState& app = theApp();
    return app.m_bCameraOpen && app.Mode() == ModeIdle;
}
}  // namespace

CPropShutter::CPropShutter() : CCamPage(shutterTemplate()) {}

bool CPropShutter::onInitDialog()
{
    onClicked(IDC_SHUTTER_OPEN, [this] { OnOpenShutter(); });
    onClicked(IDC_SHUTTER_CLOSE, [this] { OnCloseShutter(); });
    onKillFocus(IDC_SHUTTER_OPEN_DELAY, [this] { OnKillFocusOpenDelay(); });
    onKillFocus(IDC_SHUTTER_CLOSE_DELAY, [this] { OnKillFocusCloseDelay(); });
    onSelChange(IDC_SHUTTER_OPEN_MODE, [this] { OnSelChangeOpenMode(); });
    onChange(IDC_SHUTTER_OPEN_DELAY, [this] { OnEditChange(); });
    onChange(IDC_SHUTTER_CLOSE_DELAY, [this] { OnEditChange(); });
    updateData(false);
    LoadShutter();
    return true;
}

void CPropShutter::doDataExchange(fw::DataExchange& dx)
{
    // The same 0 to 65535 bound as the library's uint16_t delays.
    dx.unsignedInt(IDC_SHUTTER_OPEN_DELAY, m_nOpenDelay, 0, 65535);
    dx.unsignedInt(IDC_SHUTTER_CLOSE_DELAY, m_nCloseDelay, 0, 65535);
    // A list without a selection keeps the value.
    if (dx.saving()) {
        if (int mode = listIndex(IDC_SHUTTER_OPEN_MODE); mode >= 0)
            m_nOpenMode = mode;
    } else {
        setListIndex(IDC_SHUTTER_OPEN_MODE, m_nOpenMode);
    }
}

void CPropShutter::LoadShutter()
{
    // The defaults, used when no camera is idle and for each value the library fails to return.
    int16_t mode = 1;
    uint16_t closeDelay = 0, openDelay = 0;
    if (cameraIdle()) {
        CameraLibrary& lib = cameraLibrary();
        const int16_t h = theApp().m_camera.handle;
        // Each failed read falls back to its own default, so one failure does not throw away the
        // other values.
        if (!lib.GetShutterOpenMode(h, &mode))
            mode = 1;
        if (!lib.GetShutterCloseDelay(h, &closeDelay))
            closeDelay = 0;
        if (!lib.GetShutterOpenDelay(h, &openDelay))
            openDelay = 0;
    }
    m_nOpenDelay = openDelay;
    m_nStartOpenDelay = openDelay;
    m_nCloseDelay = closeDelay;
    m_nStartCloseDelay = closeDelay;
    // A mode the list does not have is shown as the default.
    m_nOpenMode = sheet::positionInList(mode, OpenModes, 1);
    m_nStartOpenMode = m_nOpenMode;
    m_bInitialized = true;
    // Comes after the starting values are set and takes effect only with an open, idle camera.
    SetShutterState(ShutterStateClose);
    updateData(false);
}

void CPropShutter::SetShutterState(int state)
{
    if (!cameraIdle())
        return;
    // The state goes to AbortExposure as a 16-bit value; a false return shows one message box and
    // changes nothing on the page.
    if (!cameraLibrary().AbortExposure(theApp().m_camera.handle, int16_t(state)))
        fw::messageBox(IDS_SHUTTER_STATE_ERROR, fw::MsgIcon::None, fw::MsgButtons::Ok);
}

void CPropShutter::OnOpenShutter() { SetShutterState(ShutterStateOpen); }

void CPropShutter::OnCloseShutter() { SetShutterState(ShutterStateClose); }

void CPropShutter::OnKillFocusOpenDelay()
{
    // The delay is unsigned and the starting value is int, so the delay is cast before they are
    // compared.
    if (ReadPage() && int(m_nOpenDelay) != m_nStartOpenDelay)
        EnableApply();
}

void CPropShutter::OnKillFocusCloseDelay()
{
    if (ReadPage() && int(m_nCloseDelay) != m_nStartCloseDelay)
        EnableApply();
}

void CPropShutter::OnSelChangeOpenMode()
{
    if (ReadPage() && m_nOpenMode != m_nStartOpenMode)
        EnableApply();
}

// Typing in a delay box enables Apply without comparing, unlike leaving the box.
void CPropShutter::OnEditChange() { EnableApply(); }
