// The main frame: construction, the window's place, its menus, toolbar, status bar and
// accelerators, the helpers that find the active image, and the help commands.
#include "mainwnd/MainFrame.h"

#include "app/VantorApp.h"
#include "dialogs/ColorBalanceDlg.h"
#include "dialogs/ExperimentSetupDlg.h"
#include "dialogs/ScalingDlg.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/MessageBox.h"
#include "framework/StatusBar.h"
#include "framework/StringTable.h"
#include "framework/ToolBar.h"
#include "mainwnd/ChildFrame.h"
#include "mainwnd/OpModeDlg.h"
#include "mainwnd/SplashWnd.h"
#include "mainwnd/StatusPaneTexts.h"
#include "resources/MainStringIds.h"
#include "resources/ProgramIcons.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QScreen>

namespace {

// Pairs a new T, parented to the frame, with a deleting lambda. The lambda has no captures, so it
// converts to the plain function pointer that OwnedObject holds. Because it is made here, where T
// is a complete type, the header needs only a declaration.
template <class T>
OwnedObject<T> makeOwned(CMainFrame* parent)
{
    return OwnedObject<T>(new T(parent), [](T* p) { delete p; });
}

// The menus: without an image window and with one.
fw::MenuSpec buildMenus(bool withWindows)
{
    using fw::menuItem;
    using fw::menuPopup;
    using fw::menuSeparator;
    // With an image window, the File menu adds Close, Save, Save As, Print Preview and Print.
    // Without one, it keeps only Open, Print Setup, the recent file and Exit.
    std::vector<fw::MenuEntry> file;
    if (withWindows) {
        file = {menuItem(cmd::FileOpen, "&Open...\tCtrl+O"), menuItem(cmd::FileClose, "&Close"),
                menuItem(cmd::FileSave, "&Save\tCtrl+S"), menuItem(cmd::FileSaveAs, "Save &As..."),
                menuSeparator(), menuItem(cmd::FilePrintSetup, "P&rint Setup..."),
                menuItem(cmd::FilePrintPreview, "Pr&int Preview..."),
                menuItem(cmd::FilePrint, "&Print...\tCtrl+P"), menuSeparator(),
                menuItem(cmd::RecentFile1, "Recent File"), menuSeparator(),
                menuItem(cmd::AppExit, "E&xit\tCtrl+X")};
    } else {
        file = {menuItem(cmd::FileOpen, "&Open...\tCtrl+O"), menuSeparator(),
                menuItem(cmd::FilePrintSetup, "P&rint Setup..."), menuSeparator(),
                menuItem(cmd::RecentFile1, "Recent File"), menuSeparator(),
                menuItem(cmd::AppExit, "E&xit\tCtrl+X")};
    }
    std::vector<fw::MenuEntry> image = {
        menuItem(cmd::Focus, "&Focus"), menuItem(cmd::Acquire, "&Acquire"),
        menuItem(cmd::Scan, "&Scan"), menuItem(cmd::Video, "&Video"), menuSeparator(),
        menuItem(cmd::ExperimentSetup,
                 withWindows ? "&Experiment Setup..." : "&Experiment setup...")};
    std::vector<fw::MenuEntry> camera = {
        menuItem(cmd::SelectCamera, "&Select Camera..."), menuItem(cmd::Calibrate, "&Calibrate..."),
        menuItem(cmd::PropertiesAcquire, "Properties (&Acquire)"),
        menuItem(cmd::PropertiesFocus, "Properties (&Focus)"), menuItem(cmd::CcdInfo, "CCD &Info...")};
    // Without a window, the Zoom items take the mnemonics n and Z instead of Z and u.
    std::vector<fw::MenuEntry> view = {
        menuItem(cmd::OperatingMode, "&Operating Mode"), menuItem(cmd::ViewToolbar, "&Toolbar"),
        menuItem(cmd::ViewStatusBar, "&Status Bar"), menuSeparator(),
        menuItem(cmd::ImageInfo, "&Image Info"), menuItem(cmd::SetRoi, "S&et ROI"),
        menuItem(cmd::SetFullCcd, "Set &Full CCD"),
        menuItem(cmd::ZoomIn, withWindows ? "&Zoom In" : "Zoom I&n"),
        menuItem(cmd::ZoomOut, withWindows ? "Zoom O&ut" : "&Zoom Out"),
        menuItem(cmd::Exposure, "E&xposure"),
        menuItem(cmd::BrightnessContrast, "&Brightness, Contrast"),
        menuItem(cmd::Scaling, "S&caling"), menuItem(cmd::MergeRgb, "&Merge RGB Planes"),
        menuItem(cmd::SequenceControl, "Se&quence Control")};
    std::vector<fw::MenuEntry> help = {menuItem(cmd::HelpTopics, "&Help Topics"), menuSeparator(),
                                       menuItem(cmd::About, "&About QVImage...")};
    // The popups run File, Image, Camera, View, then Window when an image window is open, and Help
    // always last.
    fw::MenuSpec spec = {menuPopup("&File", file), menuPopup("&Image", image),
                         menuPopup("&Camera", camera), menuPopup("&View", view)};
    if (withWindows) {
        spec.push_back(menuPopup(
            "&Window", {menuItem(cmd::WindowCascade, "&Cascade"), menuItem(cmd::WindowTile, "&Tile"),
                        menuItem(cmd::WindowArrange, "&Arrange Icons"),
                        menuItem(cmd::FileClose, "C&lose"), menuItem(cmd::CloseAll, "Cl&ose All")}));
    }
    spec.push_back(menuPopup("&Help", help));
    return spec;
}

}  // namespace

// The Operating mode dialog is made in the initialiser list. The other three dialogs are made
// through makeOwned, so their deleters come from this file.
CMainFrame::CMainFrame()
    : m_pApp(&theApp()), m_pOpModeDlg(std::make_unique<COpModeDlg>(this))
{
    m_pColorBalanceDlg = makeOwned<CColorBalanceDlg>(this);
    m_pScalingDlg = makeOwned<CScalingDlg>(this);
    m_pExperimentSetupDlg = makeOwned<CExperimentSetupDlg>(this);
    // The Operating mode window counts as shown only when the camera was already open at
    // construction.
    m_bOpModeShown = m_pApp->m_bCameraOpen ? 1 : 0;
    setFrameTitle("QV Image");
    // The program's icon for the main window and every window without one of its own.
    QGuiApplication::setWindowIcon(res::programIcon());
    setWindowIcon(res::programIcon());
    RegisterHandlers();
}

CMainFrame::~CMainFrame()
{
    // Releases the four dialog objects in this order in the body, ahead of the members' own
    // destruction and the base window's destructor.
    m_pOpModeDlg.reset();
    m_pColorBalanceDlg.reset();
    m_pExperimentSetupDlg.reset();
    m_pScalingDlg.reset();
}

QRect CMainFrame::PreCreateWindow(const QSize& screenSize)
{
    // Example: a 1920 by 1080 screen gives a 1536 by 900 rectangle at (100, 50).
    return QRect(100, 50, screenSize.width() * 4 / 5, screenSize.height() * 5 / 6);
}

int CMainFrame::OnCreate()
{
    CSplashWnd::ShowSplash(this);


    // Both menu sets are built up front: the one without image windows and the one with them.
    setMenus(buildMenus(false), buildMenus(true));

    m_wndToolBar = toolBar();
    m_wndStatusBar = statusPanes();
    // When the framework gives no toolbar or no status bar, the method stops here, so no buttons,
    // panes, accelerators or start-up timer are set up.
    if (!m_wndToolBar || !m_wndStatusBar)
        return -1;

    // Toolbar: buttons 30 by 15 pixels.
    m_wndToolBar->setIconSize(QSize(30, 15));
    struct Button {
        int id;
        const char* text;
        bool separatorAfter;
    };
    // A set separatorAfter ends a group; the six separators split the buttons into seven groups:
    // file, run, video, region, zoom, display and help.
    const Button buttons[] = {
        {cmd::FileOpen, "Open", false},      {cmd::FileSave, "Save", false},
        {cmd::FilePrint, "Print", true},     {cmd::Focus, "Focus", false},
        {cmd::Acquire, "Acquire", false},    {cmd::Scan, "Scan", true},
        {cmd::Video, "Video", true},         {cmd::SetRoi, "Set ROI", false},
        {cmd::SetFullCcd, "Full CCD", true}, {cmd::ZoomIn, "Zoom In", false},
        {cmd::ZoomOut, "Zoom Out", true},    {cmd::BrightnessContrast, "Bright/Contrast", false},
        {cmd::Exposure, "Exposure", true},   {cmd::HelpTopics, "Help", false},
    };
    for (const Button& b : buttons) {
        // Our own drawings; the words are the tooltips.
        QAction* button = m_wndToolBar->addButton(b.id, b.text, res::toolbarIcon(b.id));
        // The button text becomes the tooltip only when the toolbar left none, or left just the
        // icon text.
        if (button->toolTip().isEmpty() || button->toolTip() == button->iconText())
            button->setToolTip(QString::fromUtf8(b.text));
        if (b.separatorAfter)
            m_wndToolBar->addSeparator();
    }

    // Status bar: the message pane, then the levels pane and the pixel pane.
    m_wndStatusBar->addPane(PaneLevels, 180, fw::loadString(res::IDS_PANE_LEVELS_START));
    m_wndStatusBar->addPane(PanePixel, 320, fw::loadString(res::IDS_PANE_PIXEL_START));
    // The widths were given for a smaller font: each pane is at least as wide as its widest text.
    m_wndStatusBar->fitPane(PaneLevels, levelsPaneWidestTexts());
    m_wndStatusBar->fitPane(PanePixel, pixelPaneWidestTexts());

    // Accelerators.
    addAccelerator(QKeySequence(Qt::CTRL | Qt::Key_O), cmd::FileOpen);
    addAccelerator(QKeySequence(Qt::CTRL | Qt::Key_S), cmd::FileSave);
    addAccelerator(QKeySequence(Qt::CTRL | Qt::Key_P), cmd::FilePrint);
    // Ctrl+X runs Exit, as the File menu text shows, not a cut.
    addAccelerator(QKeySequence(Qt::CTRL | Qt::Key_X), cmd::AppExit);
    // Ctrl+A, Ctrl+M and Ctrl+B reach ADC Offset, Color Matrix and Color Balance, which no menu
    // item lists.
    addAccelerator(QKeySequence(Qt::CTRL | Qt::Key_A), cmd::AdcOffset);
    addAccelerator(QKeySequence(Qt::CTRL | Qt::Key_M), cmd::ColorMatrix);
    addAccelerator(QKeySequence(Qt::CTRL | Qt::Key_B), cmd::ColorBalance);
    // F1 and Shift+F1 go to Help and Context Help, which are separate from the Help Topics menu
    // item.
    addAccelerator(QKeySequence(Qt::Key_F1), cmd::Help);
    addAccelerator(QKeySequence(Qt::SHIFT | Qt::Key_F1), cmd::ContextHelp);

    // The experiment items known now (the table is usually still empty here).
    RebuildExperimentMenu();

    // The false makes it fire once, after TimerStartupMs, and the onTimer hook passes it to
    // OnTimer.
    setTimer(TimerStartup, TimerStartupMs, false);
    return 0;
}

void CMainFrame::ShowNoHelpFile()
{
    // Shows an information box with only an OK button.
    fw::messageBox(res::IDS_NO_HELP_FILE, fw::MsgIcon::Information, fw::MsgButtons::Ok);
}

// Each of these three helpers returns null both when nothing is active and when the active item is
// of another class, since dynamic_cast yields null in either case.
CChildFrame* CMainFrame::ActiveImageFrame() const
{
    return dynamic_cast<CChildFrame*>(activeChild());
}

CVantorView* CMainFrame::ActiveImageView() const
{
    return dynamic_cast<CVantorView*>(activeView());
}

CVantorDoc* CMainFrame::ActiveImageDocument() const
{
    return dynamic_cast<CVantorDoc*>(activeDocument());
}

void CMainFrame::SetLevelsPaneText(const std::string& text)
{
    // Before OnCreate has found the status bar, or when it found none, the text is dropped.
    if (!m_wndStatusBar)
        return;
    // The pane is enabled first, so the text also shows when the pane had been disabled.
    m_wndStatusBar->setPaneEnabled(PaneLevels, true);
    m_wndStatusBar->setPaneText(PaneLevels, text);
}

int CMainFrame::RememberedCamera() const
{
    // Example: an m_nLastCamera of 5 gives 5, while an out-of-range value such as -1 gives 0, so
    // the result is always safe to use as an index.
    const int n = m_pApp->m_nLastCamera;
    return n >= 0 && n < kExperimentCameras ? n : 0;
}
