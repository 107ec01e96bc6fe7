// The program's status panes are wide enough for their widest texts in the font they use.
#include "support/ProgramFixture.h"

#include "framework/StatusBar.h"
#include "mainwnd/MainFrame.h"
#include "mainwnd/StatusPaneTexts.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

class StatusPaneWidthTest : public qvtest::ProgramFixture {};

// Each case pairs a pane id with the width the pane is given and the widest texts it must show. A
// text passes when its horizontal advance in the pane's own font fits the pane's text rectangle,
// which can be narrower than the pane itself.
TEST_F(StatusPaneWidthTest, EachPaneShowsItsWidestTextsWhole)
{
    struct Case {
        int id;
        int givenWidth;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {PaneLevels, 180, levelsPaneWidestTexts()},
        {PanePixel, 320, pixelPaneWidestTexts()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        fw::StatusPane* pane = mainFrame()->m_wndStatusBar->pane(c.id);
        ASSERT_NE(pane, nullptr);
        // The given width is only a lower bound, so a pane that was widened to fit its texts still
        // passes.
        EXPECT_GE(pane->width(), c.givenWidth);
        const QFontMetrics fm(pane->font());
        for (const std::string& t : c.texts)
            EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(t)), pane->textRect().width())
                << t;
    }
    // The text that was cut at 180 pixels, among those the levels pane is made for.
    const auto levels = levelsPaneWidestTexts();
    EXPECT_NE(std::find(levels.begin(), levels.end(), "Min: 65535  Max: 65535   Zoom: 200%"),
              levels.end());
    EXPECT_NE(std::find(levels.begin(), levels.end(), "Focus Mode: Image #9999999"), levels.end());
}

TEST_F(StatusPaneWidthTest, APaneNeverShrinksBelowItsGivenWidth)
{
    fw::StatusPane pane(1, 300);
    // A one-letter text needs far less than 300 pixels, so the width must stay exactly at the
    // width passed to the constructor.
    pane.fitTexts({"x"});
    EXPECT_EQ(pane.width(), 300);
    const std::string wide(80, 'W');
    // After this call the whole string of eighty 'W's must fit the text rectangle, so the pane has
    // to grow as far as its font requires.
    pane.fitTexts({wide});
    EXPECT_LE(QFontMetrics(pane.font()).horizontalAdvance(QString::fromStdString(wide)),
              pane.textRect().width());
}

}  // namespace
