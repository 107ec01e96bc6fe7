/*
 * Runs the Preferences page. Its check boxes, zoom list and orientation radios only enable Apply
 * when clicked. Refresh clamps the zoom and orientation, shows the circular-buffer box only for
 * the focus half, and marks the page initialised.
 */
#include "settings/Preference.h"

#include "framework/DataExchange.h"
#include "resources/templates/PreferencesTemplate.h"
#include "settings/SheetRules.h"

using namespace res;

namespace {
// The position in this list is the orientation index that setRadioChoice and OnOrientation use.
const std::vector<int> orientationIds = {IDC_PREF_ROT0, IDC_PREF_ROT90, IDC_PREF_ROT180,
                                         IDC_PREF_ROT270};
const int checkIds[] = {IDC_PREF_SHARPEN, IDC_PREF_SCALING, IDC_PREF_AUTO_WHITE,
                        IDC_PREF_AUTO_BLACK, IDC_PREF_REUSE, IDC_PREF_SAVE_ON_CLOSE,
                        IDC_PREF_CIRCULAR, IDC_PREF_RED, IDC_PREF_GREEN, IDC_PREF_BLUE,
                        IDC_PREF_MIRROR_X, IDC_PREF_MIRROR_Y};
}  // namespace

CPreference::CPreference() : CCamPage(preferencesTemplate()) {}

bool CPreference::onInitDialog()
{
    for (size_t i = 0; i < orientationIds.size(); ++i)
        onClicked(orientationIds[i], [this, i] { OnOrientation(int(i)); });
    for (int id : checkIds)
        onClicked(id, [this] { OnPageEdited(); });
    onSelChange(IDC_PREF_ZOOM, [this] { OnPageEdited(); });
    // Each dialog initialisation starts at orientation 0, whatever was set before.
    m_nOrientation = 0;
    Refresh();
    return true;
}

void CPreference::doDataExchange(fw::DataExchange& dx)
{
    if (dx.saving()) {
        // A zoom list without a selection keeps m_nZoomIndex.
        if (listIndex(IDC_PREF_ZOOM) >= 0)
            m_nZoomIndex = listIndex(IDC_PREF_ZOOM);
    } else {
        setListIndex(IDC_PREF_ZOOM, m_nZoomIndex);
    }
    dx.check(IDC_PREF_SHARPEN, m_bSharpen);
    dx.check(IDC_PREF_SCALING, m_b5To95Scaling);
    dx.check(IDC_PREF_AUTO_WHITE, m_bAutoWhite);
    dx.check(IDC_PREF_AUTO_BLACK, m_bAutoBlack);
    dx.check(IDC_PREF_REUSE, m_bReuseWindow);
    dx.check(IDC_PREF_SAVE_ON_CLOSE, m_bSaveOnClose);
    dx.check(IDC_PREF_BLUE, m_bBlue);
    dx.check(IDC_PREF_GREEN, m_bGreen);
    dx.check(IDC_PREF_RED, m_bRed);
    dx.check(IDC_PREF_MIRROR_X, m_bMirrorX);
    dx.check(IDC_PREF_MIRROR_Y, m_bMirrorY);
    dx.check(IDC_PREF_CIRCULAR, m_bCircularBuffer);
}

void CPreference::Refresh()
{
    showItem(IDC_PREF_CIRCULAR, m_nHalf == SettingsFocus);
    // A zoom index outside the list falls back to item 3.
    m_nZoomIndex = sheet::positionInList(m_nZoomIndex, sheet::ZoomItems, 3);
    // Masking keeps the index within 0..3, so 5 becomes 1.
    m_nOrientation = m_nOrientation & 3;
    setRadioChoice(orientationIds, m_nOrientation);
    updateData(false);
    m_bInitialized = true;
}

void CPreference::OnOrientation(int index)
{
    // Unlike the Exposure handlers, this enables Apply without checking m_bInitialized.
    m_nOrientation = index;
    EnableApply();
}

void CPreference::OnPageEdited() { EnableApply(); }
