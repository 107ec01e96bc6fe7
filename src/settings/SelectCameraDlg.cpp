/*
 * Fills the list with the attached cameras' names, in order, and preselects the camera used last.
 * OK stores the list's selection in m_nSelection for the caller to read.
 */
#include "settings/SelectCameraDlg.h"

#include "app/VantorApp.h"
#include "resources/templates/CameraDialogTemplates.h"
#include "settings/CameraInfoTexts.h"

#include <algorithm>
#include <string>
#include <vector>

CSelectCameraDlg::CSelectCameraDlg(QWidget* parent) : fw::Dialog(parent)
{
    createFromTemplate(res::selectCameraTemplate());
}

bool CSelectCameraDlg::OnInitDialog()
{
    const AppState& app = theApp();
    const CameraState& cam = app.m_camera;
    // The count is clamped into 0..kMaxCameras, so a negative or oversized count reads at most
    // kMaxCameras names.
    const int count = std::clamp<int>(cam.cameraCount, 0, kMaxCameras);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(caminfo::fieldText(cam.cameraNames[i], sizeof cam.cameraNames[i]));
    setListItems(res::IDC_CAMERA_LIST, names);
    const int remembered = app.m_nLastCamera;
    if (count > 0)
        setListIndex(res::IDC_CAMERA_LIST, remembered >= 0 && remembered < count ? remembered : 0);
    return true;
}

void CSelectCameraDlg::OnOK()
{
    const int index = listIndex(res::IDC_CAMERA_LIST);
    // With nothing selected (a negative index), the result is camera 0.
    m_nSelection = index >= 0 ? index : 0;
    endDialog(fw::IdOk);
}
