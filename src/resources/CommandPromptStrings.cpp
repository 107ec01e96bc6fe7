// The prompts of the menu and toolbar commands: "prompt\ntooltip", under the command's own id.
// The message pane shows the prompt while an item is highlighted; a toolbar button's tooltip is
// the second line.
#include "resources/CommandIds.h"
#include "resources/Strings.h"
#include "framework/StringTable.h"

namespace res {

// Each command's prompt is stored under the command id itself, so loading that id's string returns
// the prompt and tooltip text.
void registerCommandPromptStrings()
{
    // Pairs a command id with its text.
    struct Prompt {
        int id;
        const char* text;
    };
    // Entries with no newline, such as the recent-file items, give only a prompt and no tooltip
    // part; the table is static, so its literals are not rebuilt on each call.
    static const Prompt prompts[] = {
        {cmd::FileOpen, "Open an image file\nOpen"},
        {cmd::FileClose, "Close the active image window\nClose"},
        {cmd::FileSave, "Save the active image\nSave"},
        {cmd::FileSaveAs, "Save the active image under a new name or type\nSave As"},
        {cmd::FilePrintSetup, "Choose the printer and its options\nPrint Setup"},
        {cmd::FilePrint, "Print the active image\nPrint"},
        {cmd::FilePrintPreview, "Show the printed page of the active image\nPrint Preview"},
        {cmd::RecentFile1, "Open this image again"},
        {cmd::RecentFile2, "Open this image again"},
        {cmd::RecentFile3, "Open this image again"},
        {cmd::RecentFile4, "Open this image again"},
        {cmd::AppExit, "End QV Image; unsaved images are offered for saving\nExit"},
        {cmd::Focus, "Focus with live images of the Focus settings\nFocus"},
        {cmd::Acquire, "Take an image with the Acquire settings\nAcquire"},
        {cmd::Scan, "Take images with the Acquire settings until stopped\nScan"},
        {cmd::Video, "Live video of the centre of the chip\nVideo"},
        {cmd::ExperimentSetup, "Add, change and remove experiments\nExperiment Setup"},
        {cmd::SelectCamera, "Choose the camera to work with\nSelect Camera"},
        {cmd::Calibrate, "Take a dark frame for the current region\nCalibrate"},
        {cmd::PropertiesAcquire, "Camera settings for acquiring\nAcquire Properties"},
        {cmd::PropertiesFocus, "Camera settings for focusing\nFocus Properties"},
        {cmd::CcdInfo, "Chip properties and versions of the open camera\nCCD Information"},
        {cmd::OperatingMode, "Show or hide the Operating mode window\nOperating Mode"},
        {cmd::ViewToolbar, "Show or hide the toolbar\nToolbar"},
        {cmd::ViewStatusBar, "Show or hide the status bar\nStatus Bar"},
        {cmd::ImageInfo, "Information kept with the active image\nImage Info"},
        {cmd::SetRoi, "Drag a region of interest in an image\nSet ROI"},
        {cmd::SetFullCcd, "Read out the whole chip\nFull CCD"},
        {cmd::ZoomIn, "Show the image larger\nZoom In"},
        {cmd::ZoomOut, "Show the image smaller\nZoom Out"},
        {cmd::Exposure, "Exposure time, mode and image type\nExposure"},
        {cmd::BrightnessContrast, "Brightness, contrast and colour of the image\nBrightness, Contrast"},
        {cmd::Scaling, "Display levels of the active image\nScaling"},
        {cmd::MergeRgb, "Make a colour image from red, green and blue planes\nMerge RGB Planes"},
        {cmd::SequenceControl, "Step through the frames of a sequence\nSequence Control"},
        {cmd::WindowCascade, "Arrange the image windows overlapping\nCascade"},
        {cmd::WindowTile, "Arrange the image windows side by side\nTile"},
        {cmd::WindowArrange, "Line up the minimised image windows\nArrange Icons"},
        {cmd::CloseAll, "Close every image window\nClose All"},
        {cmd::HelpTopics, "Help on QV Image\nHelp Topics"},
        {cmd::About, "Program name and version\nAbout"},
    };
    // Adds the entries in table order, one addString call per entry.
    for (const Prompt& p : prompts)
        fw::addString(p.id, p.text);
}

}  // namespace res
