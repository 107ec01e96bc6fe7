#include "FrameworkFixture.h"

#include "framework/Dialog.h"
#include "framework/ToolWindow.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

using namespace fwtest;

namespace {
struct ModeWindow : fw::ToolWindow {
    ModeWindow() { setCornerOffset(108, 156); }
    void buildWindow(fw::Dialog& w) override
    {
        w.setTemplateSize(54, 66);
        w.addButton(1046, "&Focus", 7, 1, 39, 12);
        ++builds;
    }
    int builds = 0;
};
}  // namespace

TEST(ToolWindowPlacement, MovesToTheOwnersLowerRightCornerOnlyWhenBothEdgesAreBeyondTheOffset)
{
    const QPoint templatePos(5, 6);
    struct Case {
        fw::EdgeRect owner;
        QPoint expected;
    } cases[] = {
        {{100, 50, 900, 700}, {792, 544}},
        {{0, 0, 109, 157}, {1, 1}},
        {{0, 0, 108, 400}, templatePos},   // right edge equal to dx: stays
        {{0, 0, 400, 156}, templatePos},   // bottom edge equal to dy: stays
        {{-500, -500, 50, 50}, templatePos},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fw::toolWindowPosition(c.owner, templatePos, 108, 156), c.expected)
            << c.owner.right << "," << c.owner.bottom;
}

TEST_F(FrameworkTest, AToolWindowOutlivesItsWindowWhichCanBeMadeAgainAndAgain)
{
    main->setGeometry(100, 50, 800, 600);
    ModeWindow tool;
    EXPECT_FALSE(tool.hasWindow());
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(tool.create());
        EXPECT_FALSE(tool.create());   // one window at a time
        ASSERT_TRUE(tool.hasWindow());
        fw::Dialog* w = tool.window();
        EXPECT_EQ(w->parentWidget(), main);   // owned by the main window
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->size(), QSize(81, 107));
        fw::EdgeRect m = main->screenRect();
        EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(m.right - 108, m.bottom - 156));
        EXPECT_FALSE(w->controlAs<QPushButton>(1046)->autoDefault());
        QPointer<fw::Dialog> watch(w);
        tool.destroyWindow();
        EXPECT_FALSE(tool.hasWindow());
        settle();
        EXPECT_TRUE(watch.isNull());
    }
    EXPECT_EQ(tool.builds, 3);
}

TEST_F(FrameworkTest, EscapeAndTheCloseBoxHideTheToolWindowByDefault)
{
    ModeWindow tool;
    tool.create();
    tool.window()->reject();
    EXPECT_TRUE(tool.hasWindow());
    EXPECT_FALSE(tool.isVisible());
    tool.show();
    tool.window()->close();
    EXPECT_TRUE(tool.hasWindow());
    EXPECT_FALSE(tool.isVisible());
}

TEST_F(FrameworkTest, ClosingTheMainWindowEndsTheEventLoopWhileToolWindowsAreShown)
{
    // Two shown windows of the tool kind, like Sequence Control and the camera property window:
    // each only hides itself when asked to close.
    ModeWindow first;
    ModeWindow second;
    for (ModeWindow* tool : {&first, &second}) {
        ASSERT_TRUE(tool->create());
        tool->window()->setWindowFlag(Qt::Tool, true);
        tool->show();
        ASSERT_TRUE(tool->isVisible());
    }
    QTimer::singleShot(0, main, [this] { EXPECT_TRUE(main->closeWindow()); });
    // Should the loop go on, the guard ends it with another code.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(3000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

namespace {
// Counts what its window hands on to it.
struct CountingWindow : fw::ToolWindow {
    void buildWindow(fw::Dialog& w) override { w.setTemplateSize(54, 66); }
    void doDataExchange(fw::DataExchange&) override { ++exchanges; }
    void onOK() override { ++oks; }
    void onCancel() override { ++cancels; }
    void onClose() override { ++closes; }
    int exchanges = 0, oks = 0, cancels = 0, closes = 0;
};
}  // namespace

TEST_F(FrameworkTest, AWindowWaitingForItsDeletionHandsNothingOnToItsToolObject)
{
    // The window is deleted from the event loop; until then Enter, Escape, the close box and an
    // exchange reach neither the tool object that let it go nor one that is gone.
    CountingWindow tool;
    ASSERT_TRUE(tool.create());
    const int exchangesAtInit = tool.exchanges;
    QPointer<fw::Dialog> w = tool.window();
    tool.destroyWindow();
    ASSERT_FALSE(w.isNull());
    QCloseEvent closeBox;
    w->accept();
    w->reject();
    QCoreApplication::sendEvent(w, &closeBox);
    w->updateData(true);
    EXPECT_EQ(tool.oks, 0);
    EXPECT_EQ(tool.cancels, 0);
    EXPECT_EQ(tool.closes, 0);
    EXPECT_EQ(tool.exchanges, exchangesAtInit);

    auto gone = std::make_unique<CountingWindow>();
    ASSERT_TRUE(gone->create());
    w = gone->window();
    gone.reset();
    ASSERT_FALSE(w.isNull());
    w->reject();
    QCoreApplication::sendEvent(w, &closeBox);
    settle();
    EXPECT_TRUE(w.isNull());
}

TEST_F(FrameworkTest, TheCloseBoxDoesOnlyWhatTheToolObjectDoes)
{
    // A tool object whose close handler keeps the window: it stays shown and existing.
    CountingWindow tool;
    ASSERT_TRUE(tool.create());
    ASSERT_TRUE(tool.isVisible());
    QCloseEvent fromCaption;
    QCoreApplication::sendEvent(tool.window(), &fromCaption);
    EXPECT_FALSE(fromCaption.isAccepted());
    EXPECT_FALSE(tool.window()->close());
    EXPECT_EQ(tool.closes, 2);
    EXPECT_TRUE(tool.hasWindow());
    EXPECT_TRUE(tool.isVisible());
}

// A window that lives within one call of its owner (a wait's progress window) goes at once when
// the owner ends it where it made it; ended from inside a deeper pump, where a handler of its
// own could be running, it waits for depth 0 like any other.
TEST_F(FrameworkTest, AWindowOfOneCallIsDestroyedAtOnceWhereItWasMade)
{
    ModeWindow tool;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(tool.create());
        QPointer<fw::Dialog> watch(tool.window());
        fw::pumpOne();   // the wait's own pumps, returned
        tool.destroyWindowNow();
        EXPECT_FALSE(tool.hasWindow());
        EXPECT_TRUE(watch.isNull()) << round;
        EXPECT_EQ(fw::pendingDestructionCount(), 0);
    }
    // Runs `work` as an event that a pump dispatches, one deeper than the test.
    auto insidePump = [this](const std::function<void()>& work) {
        bool ran = false;
        QTimer::singleShot(0, main, [&] {
            work();
            ran = true;
        });
        while (!ran)
            fw::pumpOne();
    };
    // Made and ended inside one pump: at once too.
    QPointer<fw::Dialog> inner;
    insidePump([&] {
        tool.create();
        inner = tool.window();
        tool.destroyWindowNow();
    });
    EXPECT_TRUE(inner.isNull());

    ASSERT_TRUE(tool.create());
    QPointer<fw::Dialog> watch(tool.window());
    insidePump([&] { tool.destroyWindowNow(); });
    EXPECT_FALSE(tool.hasWindow());
    EXPECT_FALSE(watch.isNull());
    settle();
    EXPECT_TRUE(watch.isNull());
}
