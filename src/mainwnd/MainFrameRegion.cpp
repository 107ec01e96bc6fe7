// Set ROI and Set Full CCD, the region trackers they remove, and the balance pick messages
// between the Color Control page and the active image.
#include "mainwnd/MainFrame.h"

#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/DocTemplate.h"
#include "settings/ColorControlLink.h"

namespace {

// The region-choice codes written into both halves of the experiment.
constexpr int32_t kRegionOfInterest = 5;
constexpr int32_t kFullChip = 6;

// Sets both halves to the full chip with origin 0 and the CCD size. For example, a chip 1024 wide
// and 512 high gets parallelSize 512 and serialSize 1024.
void setWholeChip(ExperimentRecord& e, const CameraState& camera)
{
    for (int i = 0; i < 2; ++i) {
        e.regionChoice[i] = kFullChip;
        e.parallelOrigin[i] = 0;
        e.serialOrigin[i] = 0;
        e.parallelSize[i] = camera.ccdHeight;
        e.serialSize[i] = camera.ccdWidth;
    }
}

}  // namespace

// Acts only with an image document open. The first press enters ROI mode, leaves full-CCD mode and
// marks both halves as ROI. A second press removes the trackers and restores the stored region.
void CMainFrame::OnSetRoi()
{
    if (!ActiveImageDocument())
        return;
    if (!m_bRoiMode) {
        m_bRoiMode = 1;
        m_bFullCcdMode = 0;
        for (int i = 0; i < 2; ++i)
            m_pApp->m_activeExperiment.regionChoice[i] = kRegionOfInterest;
        return;
    }
    RemoveRegionTrackers();
    RestoreRegion();
}

// A second press restores the stored region. The first press ends ROI mode, removing its trackers,
// before setting the whole chip.
void CMainFrame::OnSetFullCcd()
{
    if (!ActiveImageDocument())
        return;
    if (m_bFullCcdMode) {
        m_bFullCcdMode = 0;
        RestoreRegion();
        return;
    }
    if (m_bRoiMode)
        RemoveRegionTrackers();
    m_bFullCcdMode = 1;
    setWholeChip(m_pApp->m_activeExperiment, m_pApp->m_camera);
}

// ROI mode is cleared even when there is no document template. Each document with a tracker has
// its views updated before its tracker is released.
void CMainFrame::RemoveRegionTrackers()
{
    m_bRoiMode = 0;
    const fw::DocTemplate* docs = m_pApp->docTemplate();
    if (!docs)
        return;
    for (fw::Document* d : docs->documents()) {
        auto* doc = dynamic_cast<CVantorDoc*>(d);
        if (doc && doc->m_pTracker) {
            doc->updateAllViews(nullptr);
            doc->m_pTracker.reset();
        }
    }
}

void CMainFrame::RestoreRegion()
{
    AppState& app = *m_pApp;
    ExperimentRecord& e = app.m_activeExperiment;
    // Any value that does not fall inside the stored table, for instance a current experiment
    // cleared to 0 or one past the count, falls back to the whole chip below.
    const int slot = app.m_nCurrentExperiment[RememberedCamera()] - cmd::FirstExperiment;
    if (slot >= 0 && slot < app.m_nExperiments && slot < kExperimentSlots) {
        const ExperimentRecord& stored = app.m_experiments[slot];
        for (int i = 0; i < 2; ++i) {
            e.regionChoice[i] = stored.regionChoice[i];
            e.parallelOrigin[i] = stored.parallelOrigin[i];
            e.serialOrigin[i] = stored.serialOrigin[i];
            e.parallelSize[i] = stored.parallelSize[i];
            e.serialSize[i] = stored.serialSize[i];
        }
        return;
    }
    setWholeChip(e, app.m_camera);
}

// Pick mode is set only while the Color Control page has a window.
void CMainFrame::OnStartBalancePick()
{
    if (!m_pColorControl || !m_pColorControl->ColorControlHasWindow())
        return;
    if (CVantorView* view = ActiveImageView())
        view->m_bPickMode = 1;
}

void CMainFrame::OnBalancePointPicked()
{
    // The levels go on only from the view that made the pick.
    CVantorView* view = ActiveImageView();
    // The posted flag is cleared before the Color Control check, so a pick is used up even when
    // that window has closed meanwhile.
    if (!view || !view->m_bPickPosted)
        return;
    view->m_bPickPosted = 0;
    if (!m_pColorControl || !m_pColorControl->ColorControlHasWindow())
        return;
    m_pColorControl->SetBalancePoint(view->m_wPickedRgb[0], view->m_wPickedRgb[1],
                                     view->m_wPickedRgb[2], view->m_wPickedMono);
}
