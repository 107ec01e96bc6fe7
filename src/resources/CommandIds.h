#pragma once
// Command ids of the menus, the toolbar and the accelerators, the status-pane ids, the
// experiment menu ids and the private messages of the main window.

namespace cmd {

// File menu
inline constexpr int FileOpen = 57601;          // "&Open...\tCtrl+O"
inline constexpr int FileClose = 57602;         // "&Close" (File and Window menus)
inline constexpr int FileSave = 57603;          // "&Save\tCtrl+S"
inline constexpr int FileSaveAs = 57604;        // "Save &As..."
inline constexpr int FilePrintSetup = 57606;    // "P&rint Setup..."
inline constexpr int FilePrint = 57607;         // "&Print...\tCtrl+P"
inline constexpr int FilePrintDirect = 57608;   // print without the dialog
inline constexpr int FilePrintPreview = 57609;  // "Pr&int Preview..."
inline constexpr int RecentFile1 = 57616;       // "Recent File": entries 1 to 4
inline constexpr int RecentFile2 = 57617;
inline constexpr int RecentFile3 = 57618;
inline constexpr int RecentFile4 = 57619;
inline constexpr int AppExit = 57665;           // "E&xit\tCtrl+X"

// Image menu
inline constexpr int Focus = 32771;             // "&Focus"
inline constexpr int Acquire = 32773;           // "&Acquire"
inline constexpr int Scan = 32775;              // "&Scan"
inline constexpr int Video = 32802;             // "&Video"
inline constexpr int ExperimentSetup = 32785;   // "&Experiment setup..." / "&Experiment Setup..."

// Experiment items of the Image menu: slot s has the id FirstExperiment + s.
inline constexpr int FirstExperiment = 10101;
inline constexpr int LastExperiment = 10126;
// Position of the Image popup in the menu bar and of Experiment Setup inside it.
inline constexpr int ImageMenuPosition = 1;
inline constexpr int ExperimentSetupPosition = 5;

// Camera menu
inline constexpr int SelectCamera = 32792;        // "&Select Camera..."
inline constexpr int Calibrate = 32790;           // "&Calibrate..."
inline constexpr int PropertiesAcquire = 32798;   // "Properties (&Acquire)"
inline constexpr int PropertiesFocus = 32799;     // "Properties (&Focus)"
inline constexpr int CcdInfo = 32797;             // "CCD &Info..."

// View menu
inline constexpr int OperatingMode = 32784;       // "&Operating Mode"
inline constexpr int ViewToolbar = 59392;         // "&Toolbar"
inline constexpr int ViewStatusBar = 59393;       // "&Status Bar"
inline constexpr int ImageInfo = 32787;           // "&Image Info"
inline constexpr int SetRoi = 32801;              // "S&et ROI"
inline constexpr int SetFullCcd = 32812;          // "Set &Full CCD"
inline constexpr int ZoomIn = 32789;              // "Zoom I&n" / "&Zoom In"
inline constexpr int ZoomOut = 32791;             // "&Zoom Out" / "Zoom O&ut"
inline constexpr int Exposure = 32781;            // "E&xposure"
inline constexpr int BrightnessContrast = 32805;  // "&Brightness, Contrast"
inline constexpr int Scaling = 32804;             // "S&caling"
inline constexpr int MergeRgb = 32807;            // "&Merge RGB Planes"
inline constexpr int SequenceControl = 32808;     // "Se&quence Control"

// Window menu
inline constexpr int WindowArrange = 57649;       // "&Arrange Icons"
inline constexpr int WindowCascade = 57650;       // "&Cascade"
inline constexpr int WindowTile = 57651;          // "&Tile"
inline constexpr int CloseAll = 32778;            // "Cl&ose All"

// Help menu and help keys
inline constexpr int HelpTopics = 57667;          // "&Help Topics" (also on the toolbar)
inline constexpr int HelpIndex = 57671;
inline constexpr int ContextHelp = 57669;         // Shift+F1
inline constexpr int Help = 57670;                // F1
inline constexpr int About = 57664;               // "&About QVImage..."

// Keys without a menu item
inline constexpr int ColorBalance = 32777;        // Ctrl+B, handled by the image view
inline constexpr int AdcOffset = 32810;           // Ctrl+A
inline constexpr int ColorMatrix = 1153;          // Ctrl+M

// Resources
inline constexpr int MainFrameResource = 128;     // main menu, toolbar, accelerators, icon
inline constexpr int ImageDocResource = 129;      // image document template and its menu

}  // namespace cmd

// The status bar's panes, in the order they stand.
enum StatusPane : int {
    PaneMessage = 0,    // the framework's message pane, 180 wide, stretching
    PaneLevels = 104,   // levels and zoom, experiment name, run texts; 180 wide
    PanePixel = 103,    // cursor readout; 320 wide
};

// Private messages posted to the main window, always with wParam 1 and lParam 0.
enum MainFrameMessage : unsigned {
    MsgApplyColorSettings = 0x400 + 13,   // Color Control page changes, image window focus
    MsgViewLevelsChanged = 0x400 + 14,    // new automatic colour levels (ignored)
    MsgStartBalancePick = 0x400 + 15,     // White Balance / Black Balance buttons
    MsgBalancePointPicked = 0x400 + 16,   // the view picked a balance point
    MsgExperimentChanged = 0x400 + 17,    // the camera property sheet's Apply
};
