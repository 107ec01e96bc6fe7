/*
 * Shows the current port's readout speed and gain and sends a new ADC offset to the open camera.
 * OnInitDialog fills the members from the app's camera record and pushes them into the controls;
 * OK reads them back, checked to 0..65535, passes the offset to the camera library and sets
 * m_bAccepted for the caller.
 */
#include "settings/AdcOffsetDlg.h"

#include "app/VantorApp.h"
#include "cameralib/CameraLibrary.h"
#include "framework/DataExchange.h"
#include "framework/MessageBox.h"
#include "resources/MainStringIds.h"
#include "resources/templates/CameraDialogTemplates.h"
#include "settings/CameraInfoTexts.h"

CAdcOffsetDlg::CAdcOffsetDlg(QWidget* parent) : fw::Dialog(parent)
{
    createFromTemplate(res::adcOffsetTemplate());
}

bool CAdcOffsetDlg::OnInitDialog()
{
    m_pApp = &theApp();
    const CameraState& cam = m_pApp->m_camera;
    m_strSpeed = caminfo::speedKhzText(cam);
    m_strGain = caminfo::gainText(cam);
    // A negative stored offset shows as its unsigned 16-bit pattern: -1 shows as 65535.
    m_nOffset = uint16_t(cam.adcOffset);
    updateData(false);
    return true;
}

void CAdcOffsetDlg::DoDataExchange(fw::DataExchange& dx)
{
    // Entries outside 0..65535 are refused here, which keeps the 16-bit cast in OnOK lossless.
    dx.unsignedInt(res::IDC_ADC_OFFSET, m_nOffset, 0, 65535);
    dx.text(res::IDC_ADC_SPEED, m_strSpeed);
    dx.text(res::IDC_ADC_GAIN, m_strGain);
}

void CAdcOffsetDlg::OnOK()
{
    if (!updateData(true))
        return;
    CameraLibrary& lib = cameraLibrary();
    // The 0..65535 value goes to the library as int16_t, so 65535 arrives as -1, the reverse of
    // the cast at load.
    m_bAccepted = lib.SetAdcOffset(m_pApp->m_camera.handle, int16_t(uint16_t(m_nOffset))) != 0;
    if (!m_bAccepted) {
        // The library's ignorable error still counts as accepted; any other failure shows a
        // warning, and the dialog closes with OK either way.
        if (lib.GetLastErrorCode() == camlib::kErrorAdcOffsetIgnorable)
            m_bAccepted = true;
        else
            fw::messageBox(res::IDS_ERR_ADC_OFFSET, fw::MsgIcon::Warning, fw::MsgButtons::Ok);
    }
    endDialog(fw::IdOk);
}
