#pragma once
// The frame of every image window: counts the image windows, sizes a new window from the image
// size and zoom, shows a new image when first activated (and runs a new Focus or Scan loop
// inside that activation), moves the Sequence Control windows with the focus, and turns a close
// during a run into a stop.
#include "framework/ChildFrame.h"

#include <QSize>

class CMainFrame;
class CVantorDoc;
class AppState;

class CChildFrame : public fw::ChildFrame {
public:
    CChildFrame();            // counts the window in CMainFrame::m_nImageWindows
    ~CChildFrame() override;  // counts it out, rebuilds the experiment menu

    CChildFrame(const CChildFrame&) = delete;
    CChildFrame& operator=(const CChildFrame&) = delete;

    // Framework hooks.
    QSize initialSize(const QSize& workspace) override { return PreCreateWindow(workspace); }
    void activateFrame(bool firstTime) override { ActivateFrame(firstTime); }
    void onActivated() override { OnSetFocus(); }
    void onClose() override { OnClose(); }

    // Window size from the image size and the zoom, for an MDI workspace of that size.
    QSize PreCreateWindow(const QSize& workspace);
    // The room left around a window that counts as fitting the workspace.
    static constexpr int kWorkspaceSlackX = 36;
    static constexpr int kWorkspaceSlackY = 16;
    // First activation: display, then the Focus or Scan loop of a new run document.
    void ActivateFrame(bool firstTime);
    void OnSetFocus();
    void OnClose();           // also called by the temporary-window code

    // --- Members
    AppState* m_pApp = nullptr;        // the application object
    CMainFrame* m_pMainFrame = nullptr;  // the main window at construction

private:
    // The document's first image of a Focus or Scan run failed and said so.
    bool FirstImageFailed(const CVantorDoc& doc) const;

    // A Focus or Scan loop runs inside this frame's activation: the window must not close.
    bool m_bRunningLoop = false;
};
