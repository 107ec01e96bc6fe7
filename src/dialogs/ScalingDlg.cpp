#include "dialogs/ScalingDlg.h"

#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "dialogs/CaptionFrame.h"
#include "dialogs/ScalingLevels.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/DataExchange.h"
#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "mainwnd/MainFrame.h"
#include "resources/ImageDialogStringIds.h"
#include "resources/ImageDialogTemplates.h"

namespace {

CMainFrame* mainFrame() { return dynamic_cast<CMainFrame*>(theApp().mainWindow()); }

}  // namespace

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
    CMainFrame* frame = mainFrame();
    if (CVantorView* view = frame ? frame->ActiveImageView() : nullptr) {
        m_pSavedView = view;
        m_savedSettings = view->m_settings;
        m_nMaximum = view->m_settings.monoWhite;
        m_nMinimum = view->m_settings.monoBlack;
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
    if (!updateData(true))
        m_bScaleToRoi = w->isItemChecked(IdScaleToRoi) ? 1 : 0;
    CMainFrame* frame = mainFrame();
    CVantorDoc* doc = frame ? frame->ActiveImageDocument() : nullptr;
    if (!frame || !frame->ActiveImageFrame() || !frame->ActiveImageView() || !doc)
        return;
    EnableLevels(!m_bScaleToRoi);
    if (m_bScaleToRoi && !frame->m_bRoiMode) {
        fw::messageBox(res::IDS_SELECT_ROI);
        m_bScaleToRoi = 0;
        EnableLevels(true);
    } else if (m_bScaleToRoi) {
        doc->ComputeRegionMinMax();
        m_nMaximum = scaling::level16(doc->m_regionStats.monoMax);
        m_nMinimum = scaling::level16(doc->m_regionStats.monoMin);
    }
    updateData(false);
}

bool CScalingDlg::OnApply()
{
    if (!updateData(true))
        return false;
    CMainFrame* frame = mainFrame();
    CVantorView* view = frame ? frame->ActiveImageView() : nullptr;
    CVantorDoc* doc = frame ? frame->ActiveImageDocument() : nullptr;
    if (!frame || !frame->ActiveImageFrame() || !view || !doc)
        return false;
    DisplaySettings block = view->m_settings;
    if (m_bScaleToRoi) {
        if (!frame->m_bRoiMode) {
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
    m_lastBlock = block;
    view->SetDisplaySettings(block);
    return true;
}

void CScalingDlg::OnOK()
{
    if (!OnApply())
        return;
    CMainFrame* frame = mainFrame();
    if (CVantorDoc* doc = frame ? frame->ActiveImageDocument() : nullptr)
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
    hide();
    destroyWindow();
    if (CMainFrame* frame = mainFrame())
        frame->m_bScalingShown = 0;
}
