/*
 * Runs the Display Scaling tool window against whichever image view is active at each call.
 * Initialisation saves the active view's settings for Cancel and loads its mono levels into the
 * edits. The check box swaps the typed levels for the region's minima and maxima. Apply builds a
 * settings block with the scaling helpers and hands it to the view. OK applies, then stores the
 * mono levels as fixed in the experiment for the document's half. Cancel puts the saved block
 * back. OK and Cancel both end in Close.
 */
#include "dialogs/ScalingDlg.h"

#include "app/ExperimentRecord.h"
#include "app/MainWindowLink.h"
#include "app/VantorApp.h"
#include "dialogs/CaptionFrame.h"
#include "dialogs/ScalingLevels.h"
#include "display/ActiveImageView.h"
#include "display/VantorView.h"
#include "document/ActiveImageDocument.h"
#include "document/VantorDoc.h"
#include "framework/DataExchange.h"
#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "resources/ImageDialogStringIds.h"
#include "resources/ImageDialogTemplates.h"

CScalingDlg::CScalingDlg(QWidget* parent) : fw::ToolWindow(parent)
{
    setCornerOffset(CornerDx, CornerDy);
}

CScalingDlg::~CScalingDlg() = default;

void CScalingDlg::buildWindow(fw::Dialog& window)
{
    window.createFromTemplate(res::scalingTemplate());
    dlgframe::captionWithCloseBox(window);
    window.onClicked(IdScaleToRoi, [this] { OnScaleToRoi(); });
    window.onClicked(IdApply, [this] { OnApply(); });
}

bool CScalingDlg::Create() { return create(); }

void CScalingDlg::DoDataExchange(fw::DataExchange& dx)
{
    dx.check(IdScaleToRoi, m_bScaleToRoi);
    dx.unsignedInt(IdMaximum, m_nMaximum, 0, 65535);
    dx.unsignedInt(IdMinimum, m_nMinimum, 0, 65535);
}

void CScalingDlg::EnableLevels(bool enabled)
{
    if (fw::Dialog* w = window()) {
        for (int id : {IdMinimum, IdMaximum, IdMinLabel, IdMaxLabel})
            w->enableItem(id, enabled);
    }
}

bool CScalingDlg::OnInitDialog()
{
    fw::ToolWindow::onInitDialog();   // placement at the main window's lower right
    m_pSavedView = nullptr;
    if (CVantorView* view = activeImageView()) {
        m_pSavedView = view;
        m_savedSettings = view->m_settings;
        m_nMaximum = view->m_settings.monoWhite;
        m_nMinimum = view->m_settings.monoBlack;
        // A colour view has no mono levels to type, so the edits are disabled for it.
        EnableLevels(!view->m_bColor);
    }
    m_bScaleToRoi = 0;
    updateData(false);
    window()->raise();
    return true;
}

void CScalingDlg::OnScaleToRoi()
{
    fw::Dialog* w = window();
    if (!w)
        return;
    // When validation fails, the check box is still read directly so that the toggle takes effect.
    if (!updateData(true))
        m_bScaleToRoi = w->isItemChecked(IdScaleToRoi) ? 1 : 0;
    CVantorDoc* doc = activeImageDocument();
    // With no active image, nothing is measured and the edits keep their enabled state.
    if (!hasActiveImageWindow() || !activeImageView() || !doc)
        return;
    EnableLevels(!m_bScaleToRoi);
    // Ticking the box outside ROI mode is undone: the box is cleared and the edits are enabled
    // again.
    if (m_bScaleToRoi && !theApp().IsRoiMode()) {
        fw::messageBox(res::IDS_SELECT_ROI);
        m_bScaleToRoi = 0;
        EnableLevels(true);
    } else if (m_bScaleToRoi) {
        doc->ComputeRegionMinMax();
        // level16 keeps the low 16 bits, so an empty region's minimum of 65536 shows as 0.
        m_nMaximum = scaling::level16(doc->m_regionStats.monoMax);
        m_nMinimum = scaling::level16(doc->m_regionStats.monoMin);
    }
    updateData(false);
}

bool CScalingDlg::OnApply()
{
    if (!updateData(true))
        return false;
    CVantorView* view = activeImageView();
    CVantorDoc* doc = activeImageDocument();
    if (!hasActiveImageWindow() || !view || !doc)
        return false;
    // Starting from the view's current block keeps every field that the levels do not touch.
    DisplaySettings block = view->m_settings;
    if (m_bScaleToRoi) {
        if (!theApp().IsRoiMode()) {
            fw::messageBox(res::IDS_SELECT_ROI);
            return false;
        }
        doc->ComputeRegionMinMax();
        block = scaling::withRegionLevels(block, doc->m_regionStats);
        m_nMaximum = block.monoWhite;
        m_nMinimum = block.monoBlack;
        updateData(false);
    } else {
        block = scaling::withTypedLevels(block, uint16_t(m_nMinimum), uint16_t(m_nMaximum));
    }
    // OK stores the mono levels of this block rather than rereading the edits.
    m_lastBlock = block;
    view->SetDisplaySettings(block);
    return true;
}

void CScalingDlg::OnOK()
{
    // Nothing is stored and the window stays open when Apply ends early.
    if (!OnApply())
        return;
    if (CVantorDoc* doc = activeImageDocument())
        scaling::storeFixedLevels(theApp().m_activeExperiment, doc->m_nHalf, m_lastBlock);
    Close();
}

void CScalingDlg::OnCancel()
{
    // The saved settings go back to the image they were saved from, when it is still open.
    if (m_pSavedView)
        m_pSavedView->SetDisplaySettings(m_savedSettings);
    Close();
}

void CScalingDlg::Close()
{
    // The main window link hears of the closing on both the OK and the Cancel path.
    hide();
    destroyWindow();
    if (MainWindowLink* main = mainWindowLink())
        main->ScalingWindowClosed();
}
