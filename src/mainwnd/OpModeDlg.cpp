/*
 * Builds the operating-mode tool window's four toggle buttons and turns their clicks into starts
 * and stops of the application's runs. SetMode decides which buttons are enabled and pressed for a
 * mode, and gives the running one's button the stop text. HoldButtons and ReleaseButtons share a
 * counter: while it is above zero every button is disabled and SetMode does nothing, and the last
 * release reapplies m_nShownMode. onDestroyWindow nulls the button pointers, so the null checks in
 * these methods cover a window that is gone.
 */
#include "mainwnd/OpModeDlg.h"

#include "app/VantorApp.h"
#include "framework/Dialog.h"
#include "framework/StringTable.h"
#include "mainwnd/MainFrame.h"
#include "resources/MainStringIds.h"

#include <QPushButton>

COpModeDlg::COpModeDlg(CMainFrame* parent) : fw::ToolWindow(parent), m_pParent(parent)
{
    setCornerOffset(OffsetX, OffsetY);
}

COpModeDlg::~COpModeDlg() = default;

void COpModeDlg::buildWindow(fw::Dialog& window)
{
    window.setTemplateSize(54, 66);
    window.setTemplateTitle("");
    window.setAutoDefaultButtons(false);
    m_btnFocus = window.addToggleButton(IdFocusButton, fw::loadString(res::IDS_OPMODE_FOCUS), 7, 1, 39, 12);
    m_btnAcquire = window.addToggleButton(IdAcquireButton, fw::loadString(res::IDS_OPMODE_ACQUIRE), 7, 16, 39, 12);
    m_btnScan = window.addToggleButton(IdScanButton, fw::loadString(res::IDS_OPMODE_SCAN), 7, 31, 39, 12);
    m_btnVideo = window.addToggleButton(IdVideoButton, fw::loadString(res::IDS_OPMODE_VIDEO), 7, 46, 39, 12);
    window.onClicked(IdAcquireButton, [this] { OnAcquire(); });
    window.onClicked(IdFocusButton, [this] { OnFocus(); });
    window.onClicked(IdScanButton, [this] { OnScan(); });
    window.onClicked(IdVideoButton, [this] { OnVideo(); });
}

bool COpModeDlg::Create() { return create(); }

void COpModeDlg::DoDataExchange(fw::DataExchange&) {}

// A hold already in force when the window is made shows every button disabled and resets the
// remembered mode to idle, so the last release shows idle buttons. Otherwise idle is set first,
// which restores the labels, and a running mode is then shown over it.
bool COpModeDlg::OnInitDialog()
{
    m_pApp = &theApp();
    fw::ToolWindow::onInitDialog();   // places the window by the main window's corner
    if (window())
        window()->raise();
    if (m_nHolds > 0) {
        m_nShownMode = ModeIdle;
        ShowHeld();
        return true;
    }
    SetMode(ModeIdle);
    // A window made while a run goes on shows that run, so that its Stop can end it.
    if (m_pApp->Mode() == ModeAcquire || m_pApp->Mode() == ModeFocus ||
        m_pApp->Mode() == ModeScan || m_pApp->Mode() == ModeVideo)
        SetMode(m_pApp->Mode());
    else if (m_btnAcquire)
        m_btnAcquire->setEnabled(true);
    return true;
}

// Example: ModeFocus leaves only Focus enabled and pressed, with the stop text. ModeAcquire
// enables and presses only Acquire but keeps its label. ModeIdle enables all four, unpressed, and
// restores three labels. A value outside the five modes returns before m_nShownMode changes.
void COpModeDlg::SetMode(unsigned mode)
{
    // A call during a hold leaves m_nShownMode unchanged, so the release shows the mode from
    // before the hold.
    if (!window() || !m_btnFocus || m_nHolds > 0)
        return;
    struct Row {
        bool focus, acquire, scan, video;   // enabled; the enabled one of a run is pressed
    };
    Row row{};
    switch (mode) {
    case ModeIdle: row = {true, true, true, true}; break;
    case ModeAcquire: row = {false, true, false, false}; break;
    case ModeScan: row = {false, false, true, false}; break;
    case ModeFocus: row = {true, false, false, false}; break;
    case ModeVideo: row = {false, false, false, true}; break;
    default: return;
    }
    m_nShownMode = mode;
    const bool running = mode != ModeIdle;
    auto set = [running](QPushButton* b, bool enabled) {
        b->setEnabled(enabled);
        b->setChecked(running && enabled);
    };
    set(m_btnFocus, row.focus);
    set(m_btnAcquire, row.acquire);
    set(m_btnScan, row.scan);
    set(m_btnVideo, row.video);
    const std::string& stop = fw::loadString(res::IDS_OPMODE_STOP);
    switch (mode) {
    case ModeIdle:
        m_btnFocus->setText(QString::fromStdString(fw::loadString(res::IDS_OPMODE_FOCUS)));
        m_btnScan->setText(QString::fromStdString(fw::loadString(res::IDS_OPMODE_SCAN)));
        m_btnVideo->setText(QString::fromStdString(fw::loadString(res::IDS_OPMODE_VIDEO)));
        break;
    case ModeScan: m_btnScan->setText(QString::fromStdString(stop)); break;
    case ModeFocus: m_btnFocus->setText(QString::fromStdString(stop)); break;
    case ModeVideo: m_btnVideo->setText(QString::fromStdString(stop)); break;
    default: break;
    }
}

void COpModeDlg::HoldButtons()
{
    // Only the first of nested holds changes the buttons.
    if (m_nHolds++ == 0)
        ShowHeld();
}

void COpModeDlg::ReleaseButtons()
{
    // A release without a hold does nothing, and only the release that brings the count to zero
    // reapplies the shown mode. Example: two holds then two releases go from 2 to 1 and return,
    // then from 1 to 0 and call SetMode.
    if (m_nHolds == 0 || --m_nHolds > 0)
        return;
    SetMode(m_nShownMode);
}

void COpModeDlg::ShowHeld()
{
    for (QPushButton* b : {m_btnFocus, m_btnAcquire, m_btnScan, m_btnVideo})
        if (b) {
            b->setChecked(false);
            b->setEnabled(false);
        }
}

// Refuses only while the application reports a run in progress; the caller then returns without
// touching the stop request.
bool COpModeDlg::RefusedPress(QPushButton* button)
{
    if (!theApp().IsRunInProgress())
        return false;
    if (button)
        button->setChecked(false);
    return true;
}

// The checked state is read after the click has toggled it: checked starts a run, unchecked stops
// one. The buttons take the run's mode before app.OnAcquire, and SetReady(true) follows when that
// call returns. On a stop the button stays disabled until SetMode enables it again.
void COpModeDlg::OnAcquire()
{
    AppState& app = theApp();
    if (m_btnAcquire && m_btnAcquire->isChecked() && RefusedPress(m_btnAcquire))
        return;
    app.SetStopRequest(false);
    if (m_btnAcquire && m_btnAcquire->isChecked()) {
        SetMode(ModeAcquire);
        app.OnAcquire();
        app.SetReady(true);
    } else {
        if (m_btnAcquire)
            m_btnAcquire->setEnabled(false);
        app.StopRun();
    }
}

// Same sequence as OnAcquire, with the focusing flag cleared after the run call returns.
void COpModeDlg::OnFocus()
{
    AppState& app = theApp();
    if (m_btnFocus && m_btnFocus->isChecked() && RefusedPress(m_btnFocus))
        return;
    app.SetStopRequest(false);
    if (m_btnFocus && m_btnFocus->isChecked()) {
        SetMode(ModeFocus);
        app.OnFocus();
        app.SetFocusing(false);
        app.SetReady(true);
    } else {
        if (m_btnFocus)
            m_btnFocus->setEnabled(false);
        app.StopRun();
    }
}

void COpModeDlg::OnScan()
{
    AppState& app = theApp();
    if (m_btnScan && m_btnScan->isChecked() && RefusedPress(m_btnScan))
        return;
    app.SetStopRequest(false);
    if (m_btnScan && m_btnScan->isChecked()) {
        SetMode(ModeScan);
        app.OnScan();
        app.SetScanning(false);
        app.SetReady(true);
    } else {
        if (m_btnScan)
            m_btnScan->setEnabled(false);
        app.StopRun();
    }
}

// Same sequence, except that the stop request is not reset and a stop goes through StopVideo.
void COpModeDlg::OnVideo()
{
    AppState& app = theApp();
    if (m_btnVideo && m_btnVideo->isChecked() && RefusedPress(m_btnVideo))
        return;
    if (m_btnVideo && m_btnVideo->isChecked()) {
        SetMode(ModeVideo);
        app.OnVideo();
        app.SetVideo(false);
        app.SetReady(true);
    } else {
        if (m_btnVideo)
            m_btnVideo->setEnabled(false);
        app.StopVideo();
    }
}

void COpModeDlg::OnClose()
{
    if (m_pParent)
        m_pParent->m_bOpModeShown = 0;
    destroyWindow();
}

// With the pointers null, SetMode, ShowHeld and the click handlers skip the buttons of a destroyed
// window.
void COpModeDlg::onDestroyWindow() { m_btnVideo = m_btnScan = m_btnFocus = m_btnAcquire = nullptr; }
