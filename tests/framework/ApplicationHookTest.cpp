/*
 * Checks two framework features in a running application. An fw::Application subclass sees a mouse
 * press sent to a widget before the widget does, and it can swallow that press. A view works out
 * its page and line scroll steps from its total size when none are given, and it can resize its
 * frame so the viewport fits that size.
 */
#include "FrameworkFixture.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

using namespace fwtest;

namespace {
// Swallows mouse presses while "the splash shows".
struct SplashApp : fw::Application {
    // Returning true swallows the event. Only the first press is swallowed, because splash is
    // cleared as it goes; every later event is passed on.
    bool preTranslateMessage(QObject*, QEvent* event) override
    {
        if (!splash || event->type() != QEvent::MouseButtonPress)
            return false;
        splash = false;
        ++swallowed;
        return true;
    }
    bool splash = true;
    int swallowed = 0;
};
}  // namespace

TEST(ApplicationHook, PreTranslationSeesMousePressesFirstAndMaySwallowThem)
{
    SplashApp hook;
    QPushButton button("b");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::pressed, [&] { ++clicks; });
    auto press = [&] {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &e);
    };
    // The first press is taken by the hook, so pressed never fires; the second reaches the button
    // and counts one click.
    press();
    EXPECT_EQ(hook.swallowed, 1);
    EXPECT_EQ(clicks, 0);
    press();
    EXPECT_EQ(clicks, 1);
}

TEST_F(FrameworkTest, ScrollSizesDefaultTheirStepsAndTheFrameResizesToFitTheContent)
{
    app->newDocument();
    fw::View* view = main->activeView();
    ASSERT_NE(view, nullptr);
    view->setScrollSizes(QSize(750, 600), QSize(375, 300), QSize(93, 75));
    EXPECT_EQ(view->pageSize(), QSize(375, 300));
    // Given only a total of 200x100, the page step becomes 20x10 and the line step 2x1.
    view->setScrollSizes(QSize(200, 100));
    EXPECT_EQ(view->pageSize(), QSize(20, 10));
    EXPECT_EQ(view->lineSize(), QSize(2, 1));
    // After resizeParentToFit the viewport is exactly the 200x100 total size.
    view->resizeParentToFit(false);
    EXPECT_EQ(view->viewport()->size(), QSize(200, 100));
    view->setScrollSizes(QSize(2000, 1500));
    view->scrollToPosition(QPoint(30, 40));
    EXPECT_EQ(view->scrollPosition(), QPoint(30, 40));
}
