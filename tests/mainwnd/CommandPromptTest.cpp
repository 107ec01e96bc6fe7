// Every menu item and toolbar button has its prompt: the first line shows in the message pane
// while the item is highlighted, the second is the button's tooltip.
#include "support/ProgramFixture.h"

#include "framework/Menu.h"
#include "framework/StatusBar.h"
#include "framework/StringTable.h"
#include "framework/ToolBar.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QMenu>

namespace {

class CommandPromptTest : public qvtest::ProgramFixture {};

TEST_F(CommandPromptTest, MenuItemsShowTheirPromptInTheMessagePane)
{
    CMainFrame& f = *mainFrame();
    int items = 0;
    // Each popup is walked twice, once for the menu set used with image windows open and once for
    // the set used without them, so an item that only one set holds is still checked.
    for (bool withWindows : {false, true}) {
        for (int p = 0; p < f.popupCount(withWindows); ++p) {
            for (QAction* a : f.popup(withWindows, p)->actions()) {
                const int id = fw::actionCommand(a);
                // Separators, actions with no positive command id and the ids from FirstExperiment
                // to LastExperiment inclusive are skipped and not counted.
                if (a->isSeparator() || id <= 0 ||
                    (id >= cmd::FirstExperiment && id <= cmd::LastExperiment))
                    continue;
                ++items;
                const std::string& text = fw::loadString(id);
                ASSERT_FALSE(text.empty()) << a->text().toStdString();
                // The pane is cleared first so that the previous item's prompt cannot make this
                // comparison pass.
                f.m_wndStatusBar->setMessageText("");
                emit a->hovered();
                // Only the part before the first newline is expected; with no newline, find gives
                // npos and substr keeps the whole string.
                EXPECT_EQ(f.m_wndStatusBar->messageText(), text.substr(0, text.find('\n')))
                    << a->text().toStdString();
            }
        }
    }
    // If no popups or items were found, the loops would pass without checking anything; this count
    // catches that.
    EXPECT_GT(items, 30);
}

TEST_F(CommandPromptTest, ToolbarButtonsHaveTooltips)
{
    const std::pair<int, const char*> buttons[] = {
        {cmd::FileOpen, "Open"},         {cmd::FileSave, "Save"},
        {cmd::FilePrint, "Print"},       {cmd::Focus, "Focus"},
        {cmd::Acquire, "Acquire"},       {cmd::Scan, "Scan"},
        {cmd::Video, "Video"},           {cmd::SetRoi, "Set ROI"},
        {cmd::SetFullCcd, "Full CCD"},   {cmd::ZoomIn, "Zoom In"},
        {cmd::ZoomOut, "Zoom Out"},      {cmd::BrightnessContrast, "Brightness, Contrast"},
        {cmd::Exposure, "Exposure"},     {cmd::HelpTopics, "Help Topics"},
    };
    for (const auto& [id, tip] : buttons) {
        QAction* a = mainFrame()->m_wndToolBar->buttonAction(id);
        ASSERT_NE(a, nullptr) << id;
        // The tooltip must match exactly.
        EXPECT_EQ(a->toolTip().toStdString(), tip) << id;
    }
}

}  // namespace
