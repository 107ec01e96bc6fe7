// The main window's own controls switched off and on again, as a long exposure's progress window
// does: the image window that was active stays the active one.
#include "FrameworkFixture.h"

#include <QApplication>
#include <QWidget>

using namespace fwtest;

TEST_F(FrameworkTest, SwitchingTheOwnControlsOffAndOnKeepsTheActiveImageWindow)
{
    ASSERT_NE(app->newDocument(), nullptr);
    ASSERT_NE(app->newDocument(), nullptr);
    ASSERT_NE(app->newDocument(), nullptr);
    main->activateWindow();
    settle();
    const std::vector<fw::ChildFrame*> frames = main->childFrames();
    ASSERT_EQ(frames.size(), 3u);
    fw::ChildFrame* last = main->activeChild();
    ASSERT_NE(last, nullptr);
    ASSERT_NE(last, frames.front());

    // Another window takes the input while the controls are off, then the main window again.
    QWidget other;
    other.resize(200, 100);
    other.show();
    main->setOwnControlsEnabled(false);
    other.activateWindow();
    settle();
    main->setOwnControlsEnabled(true);
    other.hide();
    main->activateWindow();
    settle();
    EXPECT_EQ(main->activeChild(), last);

    // The same while the main window keeps the input throughout.
    main->setOwnControlsEnabled(false);
    settle();
    main->setOwnControlsEnabled(true);
    settle();
    EXPECT_EQ(main->activeChild(), last);
}
