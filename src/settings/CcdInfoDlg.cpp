/*
 * Read-only dialog listing the open camera's chip properties and versions. OnInitDialog converts
 * each raw record field into a display member, scaling fixed-point values and turning codes into
 * words through the caminfo helpers, then pushes them into the controls. OK closes without reading
 * them back, and the title appends the camera name to the template's title.
 */
#include "settings/CcdInfoDlg.h"

#include "app/VantorApp.h"
#include "framework/DataExchange.h"
#include "resources/templates/CameraDialogTemplates.h"
#include "settings/CameraInfoTexts.h"

CCcdInfoDlg::CCcdInfoDlg(QWidget* parent) : fw::Dialog(parent)
{
    createFromTemplate(res::ccdInfoTemplate());
}

bool CCcdInfoDlg::OnInitDialog()
{
    const CameraState& cam = theApp().m_camera;
    // The copy is bounded by the field's size, so a full field with no NUL is not overread.
    m_strChipName = caminfo::fieldText(cam.chipName, sizeof cam.chipName);
    m_strCooling = caminfo::coolingText(cam.coolingMode);
    // Set-point bounds are stored in hundredths of a degree: -5000 becomes -50.0.
    m_dRangeUpper = cam.setpointUpper * 0.01;
    m_dRangeLower = cam.setpointLower * 0.01;
    m_nFullWell = cam.fullWell;
    m_strSummingWell = caminfo::presenceText(cam.summingWell);
    m_strMpp = caminfo::mppText(cam.mppCapability);
    m_strFrameTransfer = caminfo::yesNoText(cam.frameTransfer);
    m_nCcdSizeX = cam.ccdWidth;
    m_nCcdSizeY = cam.ccdHeight;
    m_nXPrescan = cam.serialPrescan;
    m_nXPostscan = cam.serialPostscan;
    m_nYPremask = cam.parallelPremask;
    m_nYPostmask = cam.parallelPostmask;
    // Sizes and distances are scaled by 0.001 into micrometres: 6450 becomes 6.45.
    m_dPixelSizeX = cam.serialPixelSize * 0.001;
    m_dPixelSizeY = cam.parallelPixelSize * 0.001;
    m_dPixelDistanceX = cam.serialPixelDistance * 0.001;
    m_dPixelDistanceY = cam.parallelPixelDistance * 0.001;
    // Camera and interface firmware use the two-part form, the library and driver versions the
    // three-part one.
    m_strCameraFirmware = caminfo::firmwareText(cam.cameraFirmware);
    m_strSerial = caminfo::fieldText(cam.serialText, sizeof cam.serialText);
    m_strPciFirmware = caminfo::firmwareText(cam.interfaceFirmware);
    m_strLibraryVersion = caminfo::versionText(cam.libraryVersion);
    m_strDriverVersion = caminfo::versionText(cam.driverVersion);

    // The title takes the same "text (camera name)" form as the property window's caption.
    setWindowTitle(QString::fromStdString(res::ccdInfoTemplate().title + " (" +
                                          caminfo::openCameraName(cam) + ")"));
    updateData(false);
    return true;
}

// Runs in both directions, but only the load into the controls is used, since OnOK never reads
// them back.
void CCcdInfoDlg::DoDataExchange(fw::DataExchange& dx)
{
    using namespace res;
    dx.text(IDC_INFO_CHIP, m_strChipName);
    dx.text(IDC_INFO_COOLING, m_strCooling);
    // The upper bound stands on the left, the lower on the right.
    dx.number(IDC_INFO_RANGE_LEFT, m_dRangeUpper, -500.0, 100.0);
    dx.number(IDC_INFO_RANGE_RIGHT, m_dRangeLower, -500.0, 100.0);
    dx.unsignedInt(IDC_INFO_FULL_WELL, m_nFullWell);
    dx.text(IDC_INFO_SUMMING_WELL, m_strSummingWell);
    dx.text(IDC_INFO_MPP, m_strMpp);
    dx.text(IDC_INFO_FRAME_TRANSFER, m_strFrameTransfer);
    dx.unsignedInt(IDC_INFO_CCD_WIDTH, m_nCcdSizeX);
    dx.unsignedInt(IDC_INFO_CCD_HEIGHT, m_nCcdSizeY);
    dx.unsignedInt(IDC_INFO_X_PRESCAN, m_nXPrescan);
    dx.unsignedInt(IDC_INFO_X_POSTSCAN, m_nXPostscan);
    dx.unsignedInt(IDC_INFO_Y_PREMASK, m_nYPremask);
    dx.unsignedInt(IDC_INFO_Y_POSTMASK, m_nYPostmask);
    dx.number(IDC_INFO_PIXEL_SIZE_X, m_dPixelSizeX);
    dx.number(IDC_INFO_PIXEL_SIZE_Y, m_dPixelSizeY);
    dx.number(IDC_INFO_PIXEL_DISTANCE_X, m_dPixelDistanceX);
    dx.number(IDC_INFO_PIXEL_DISTANCE_Y, m_dPixelDistanceY);
    dx.text(IDC_INFO_CAMERA_FIRMWARE, m_strCameraFirmware);
    dx.text(IDC_INFO_SERIAL, m_strSerial);
    dx.text(IDC_INFO_PCI_FIRMWARE, m_strPciFirmware);
    dx.text(IDC_INFO_LIBRARY_VERSION, m_strLibraryVersion);
    dx.text(IDC_INFO_DRIVER_VERSION, m_strDriverVersion);
}

void CCcdInfoDlg::OnOK()
{
    // A camera reporting a set-point bound outside -500..100 degrees would otherwise keep the
    // dialog from closing: nothing shown here can be edited.
    endDialog(fw::IdOk);
}
