// The image window's frame: sizing from the image and zoom, the first activation that shows a
// new image and runs a new Focus or Scan loop, the Sequence Control windows that follow the
// focus, and the close guard.
#include "mainwnd/ChildFrame.h"

#include "app/LoopDocument.h"
#include "app/VantorApp.h"
#include "document/VantorDoc.h"
#include "framework/DocTemplate.h"
#include "mainwnd/MainFrame.h"
#include "document/SequenceDlg.h"
#include "resources/ProgramIcons.h"

#include <QMetaObject>
#include <QPointer>
#include <QStyle>

#include <algorithm>

namespace {

// The zoom of a half, within 0.25 .. 2.0.
double clampedZoom(double zoom)
{
    if (!(zoom >= 0.25))
        return zoom > 2.0 ? 2.0 : 0.25;
    return std::min(zoom, 2.0);
}

}  // namespace

CChildFrame::CChildFrame()
{
    setWindowIcon(res::programIcon());
    m_pApp = dynamic_cast<AppState*>(fw::app());
    m_pMainFrame = m_pApp ? dynamic_cast<CMainFrame*>(m_pApp->mainWindow()) : nullptr;
    if (m_pMainFrame)
        m_pMainFrame->m_nImageWindows += 1;
}

CChildFrame::~CChildFrame()
{
    // The main window may be going away itself; it is only told while it is still the
    // application's main window.
    if (m_pMainFrame && m_pApp && m_pApp->mainWindow() == m_pMainFrame) {
        if (m_pMainFrame->m_nImageWindows > 0)
            m_pMainFrame->m_nImageWindows -= 1;
        m_pMainFrame->RebuildExperimentMenu();
    }
}

QSize CChildFrame::PreCreateWindow(const QSize& workspace)
{
    if (!m_pApp)
        return {};
    const AppState& app = *m_pApp;
    // The room of the MDI workspace.
    const int cw = workspace.width();
    const int ch = workspace.height();
    // The zoomed image of the edited half; a bias frame's window is small.
    int w = 16, h = 16;
    if (app.Mode() != ModeBias) {
        const SettingsHalf edited = app.EditedHalf();
        const double zoom = clampedZoom(half(app.m_activeExperiment.zoom, edited));
        w = int(app.ImageWidth() * zoom);
        h = int(app.ImageHeight() * zoom);
    }
    // The frame is the image plus this frame's own decorations, so that the view's client area
    // is exactly the image; where the workspace is too small, a share of it (four fifths by
    // five sixths), with room for the scroll bar that then appears across the other direction.
    const QSize deco = decorationSize();
    const int bar = style() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 16;
    const bool widthFits = cw >= w + deco.width() + kWorkspaceSlackX;
    const bool heightFits = ch >= h + deco.height() + kWorkspaceSlackY;
    int cx = widthFits ? w + deco.width() : 4 * cw / 5;
    int cy = heightFits ? h + deco.height() : 5 * ch / 6;
    if (!heightFits && widthFits)
        cx += bar;
    if (!widthFits && heightFits)
        cy += bar;
    // The position is the framework's.
    return QSize(cx, cy);
}

void CChildFrame::ActivateFrame(bool firstTime)
{
    auto* doc = dynamic_cast<CVantorDoc*>(document());
    // A new window whose Focus or Scan image failed (and said so) has nothing to show: the run
    // ends here, before a loop could start the camera again or wait for frames of a start that
    // failed, and the window closes unseen, its document with it.
    if (firstTime && doc && m_pApp && !isClosing() && FirstImageFailed(*doc)) {
        doc->RunFailureExit();
        doc->m_bUnsaved = 0;
        doc->setModified(false);
        doc->onCloseDocument();
        return;
    }
    fw::ChildFrame::activateFrame(firstTime);
    if (!doc || !m_pApp || isClosing() || m_bRunningLoop)
        return;
    AppState& app = *m_pApp;
    QPointer<CChildFrame> self(this);
    // The main window now shows the image menu.
    if (m_pMainFrame)
        m_pMainFrame->RebuildExperimentMenu();
    // A new image is rendered into this window's view.
    doc->UpdateDisplay();
    // Met on a later activation, such an image still ends the run before its loop.
    if (FirstImageFailed(*doc))
        doc->RunFailureExit();
    // Focus and Scan run their loop inside this activation.
    switch (app.Mode()) {
    case ModeFocus: {
        m_bRunningLoop = true;
        LoopDocumentMark looping(doc);
        if (half(app.m_activeExperiment.circularBuffer, SettingsFocus))
            doc->RunFocusCircular();
        else
            doc->RunContinuous();
        if (self)
            m_bRunningLoop = false;
        break;
    }
    case ModeScan: {
        m_bRunningLoop = true;
        LoopDocumentMark looping(doc);
        doc->RunContinuous();
        if (self)
            m_bRunningLoop = false;
        break;
    }
    default:
        app.EndAcquisition();
        break;
    }
    // An unsaved acquisition makes the framework ask before the window closes.
    if (self && document() == doc)
        doc->setModified(doc->m_bUnsaved != 0);
}

bool CChildFrame::FirstImageFailed(const CVantorDoc& doc) const
{
    const OperatingMode mode = m_pApp->Mode();
    return (mode == ModeFocus || mode == ModeScan) && doc.m_bFailureShown;
}

void CChildFrame::OnSetFocus()
{
    auto* doc = dynamic_cast<CVantorDoc*>(document());
    // Only the image with the focus shows its Sequence Control window.
    if (doc && doc->docTemplate()) {
        for (fw::Document* d : doc->docTemplate()->documents()) {
            auto* other = dynamic_cast<CVantorDoc*>(d);
            if (!other || other == doc || other->m_nFrames <= 1 || !other->m_bSequenceShown)
                continue;
            if (other->m_pSequenceDlg && other->m_pSequenceDlg->hasWindow()) {
                other->m_pSequenceDlg->DestroyWindow();
                other->m_bSequenceShown = 0;
            }
        }
    }
    // A sequence acquired with the Acquire half shows its own window.
    if (!doc)
        return;
    if (doc->m_nFrames > 1 && !doc->m_bSequenceShown && doc->m_nHalf == SettingsAcquire) {
        if (doc->m_pSequenceDlg && !doc->m_pSequenceDlg->hasWindow()) {
            doc->m_pSequenceDlg->Create();
            doc->m_bSequenceShown = 1;
        }
    }
    if (m_pMainFrame) {
        QPointer<CMainFrame> target(m_pMainFrame);
        QMetaObject::invokeMethod(
            m_pMainFrame, [target] { if (target) target->OnApplyColorSettings(); },
            Qt::QueuedConnection);
    }
}

void CChildFrame::OnClose()
{
    if (!m_pApp) {
        closeFrame();
        return;
    }
    AppState& app = *m_pApp;
    // A close during a run is a stop request; the window stays.
    if (app.Mode() != ModeIdle) {
        app.CloseDuringRun();
        return;
    }
    // An idle document may close (it may ask to save first).
    auto* doc = dynamic_cast<CVantorDoc*>(document());
    if (!doc || (doc->m_nState == DocIdle && !m_bRunningLoop)) {
        closeFrame();
        return;
    }
    // A busy document keeps its window, without a message.
}
