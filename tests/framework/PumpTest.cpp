/*
 * Tests the nested message pumps. pumpDepth counts how deeply pumps are nested, and objects passed
 * to destroyLater or closed inside a pump are deleted only when the event loop runs at depth 0.
 * Idle updates and accelerators are held back while a pump runs, and a pending deletion does not
 * keep a single-message pump reporting work. Every scenario starts from post, which queues a
 * lambda so that the next pump dispatches it one level deeper than the test.
 */
#include "FrameworkFixture.h"

#include "framework/StatusBar.h"
#include "framework/ToolBar.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QShortcut>

using namespace fwtest;

namespace {
// The queued connection delays the call until some event processing dispatches it, instead of
// running it at once.
template <typename F>
void post(F f)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), f, Qt::QueuedConnection);
}
}  // namespace

TEST_F(FrameworkTest, PumpsCountTheirNestingDepth)
{
    std::vector<int> seen;
    post([&] {
        // The outer pumpAll dispatched this lambda, so the depth is 1; the lambda queued inside it
        // runs under the nested pumpAll at depth 2.
        seen.push_back(fw::pumpDepth());
        post([&] { seen.push_back(fw::pumpDepth()); });
        fw::pumpAll();
    });
    EXPECT_EQ(fw::pumpDepth(), 0);
    fw::pumpAll();
    EXPECT_EQ(fw::pumpDepth(), 0);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST_F(FrameworkTest, AWindowClosedInsideAPumpIsDestroyedOnlyAfterThePumpReturns)
{
    app->newDocument();
    QPointer<fw::ChildFrame> frame(main->childFrames().front());
    QPointer<fw::View> view(frame->view());
    QPointer<fw::Document> doc(frame->document());
    bool aliveInside = false;
    post([&] {
        // Closing takes the frame out of the open children at once, but its deletion waits.
        frame->close();
        // While any pump runs, asking for the pending deletions deletes none and returns 0.
        EXPECT_EQ(fw::runPendingDestruction(), 0);   // refused while pumping
        fw::pumpAll();                               // a nested pump runs deferred deletes
        aliveInside = frame && view && doc;
    });
    fw::pumpAll();
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(frame && view && doc);
    EXPECT_TRUE(main->childFrames().empty());   // but it no longer counts as open
    EXPECT_EQ(main->activeChild(), nullptr);
    settle();                                     // the event loop at depth 0
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(view.isNull());
    EXPECT_TRUE(doc.isNull());
    // The document also leaves its template's list once it is deleted.
    EXPECT_TRUE(app->docTemplate()->documents().empty());
}

TEST_F(FrameworkTest, DestroyLaterWaitsThroughNestedPumpsUntilTheLoopRunsAtDepthZero)
{
    QPointer<QObject> byUs(new QObject);
    int depthAtDelete = -1;
    QObject::connect(byUs.data(), &QObject::destroyed, [&] { depthAtDelete = fw::pumpDepth(); });
    post([&] {
        fw::destroyLater(byUs);
        fw::destroyLater(byUs);   // asking twice is harmless
        fw::pumpAll();
        // This pumpOne runs two levels below the test, and still nothing is deleted.
        post([] { fw::pumpOne(); });
        fw::pumpAll();
    });
    fw::pumpAll();
    EXPECT_FALSE(byUs.isNull());
    // Two requests for the same object leave exactly one pending deletion.
    EXPECT_EQ(fw::pendingDestructionCount(), 1);
    settle();
    EXPECT_TRUE(byUs.isNull());
    EXPECT_EQ(depthAtDelete, 0);
}

TEST_F(FrameworkTest, IdleUpdatesNeverRunInsideAPumpAndKeepDirectlySetToolbarStates)
{
    // One id ties together the button, the command handler and the update handler.
    main->toolBar()->addButton(32771, "Focus");
    main->statusPanes()->addPane(104, 180, "initial");
    int updates = 0;
    main->onCommand(32771, [] {});
    main->onUpdate(32771, [&](fw::CommandUi& ui) {
        ++updates;
        ui.enable(true);
        ui.check(false);
    });
    main->onUpdate(104, [&](fw::CommandUi& ui) { ui.setText("idle text"); });
    app->startIdleTimer(0);
    int updatesDuringRun = -1;
    post([&] {
        // An acquisition: sets its button and pane directly, then pumps for a while.
        main->toolBar()->setButtonChecked(32771, true);
        main->statusPanes()->setPaneText(104, "Focus Mode: Image #1");
        // runIdle refuses inside a pump and returns false.
        EXPECT_FALSE(app->runIdle());
        QElapsedTimer t;
        t.start();
        // Pumping for about 60 ms with a 0 ms idle timer still runs no update handler, so the
        // directly set check and text survive.
        while (t.elapsed() < 60)
            fw::pumpOne();
        updatesDuringRun = updates;
        EXPECT_TRUE(main->toolBar()->isButtonChecked(32771));
        EXPECT_EQ(main->statusPanes()->paneText(104), "Focus Mode: Image #1");
    });
    fw::pumpAll();
    EXPECT_EQ(updatesDuringRun, 0);
    QElapsedTimer t;
    t.start();
    // Outside any pump the idle updates run within 2 s and overwrite the direct state: the button
    // becomes unchecked and the pane shows "idle text".
    while (updates == 0 && t.elapsed() < 2000)
        QCoreApplication::processEvents();
    app->stopIdleTimer();
    EXPECT_GT(updates, 0);
    EXPECT_FALSE(main->toolBar()->isButtonChecked(32771));
    EXPECT_EQ(main->statusPanes()->paneText(104), "idle text");
}

TEST_F(FrameworkTest, AcceleratorsDoNotFireWhileAPumpRuns)
{
    int runs = 0;
    main->onCommand(32810, [&] { ++runs; });
    // The accelerator creates a QShortcut, which the test finds and fires by emitting its signal.
    main->addAccelerator(QKeySequence("Ctrl+A"), 32810);
    auto* shortcut = main->findChild<QShortcut*>();
    ASSERT_NE(shortcut, nullptr);
    // At depth 0 the signal runs the command.
    emit shortcut->activated();
    EXPECT_EQ(runs, 1);
    // The same signal dispatched inside a pump is dropped, so the count stays 1.
    post([&] { emit shortcut->activated(); });
    fw::pumpAll();
    EXPECT_EQ(runs, 1);
}

TEST_F(FrameworkTest, ADeferredDestructionDoesNotKeepASingleMessagePumpBusy)
{
    QPointer<QObject> doomed(new QObject);
    post([&] { fw::destroyLater(doomed); });   // asked inside a pump
    fw::pumpAll();
    // A command's wait loop of single-message pumps, between which nothing else happens.
    int busy = 0;
    // pumpOne reports whether it handled anything. At most one of the 100 calls may report work,
    // so the pending deletion does not make each call busy.
    for (int i = 0; i < 100; ++i)
        busy += fw::pumpOne() ? 1 : 0;
    EXPECT_LE(busy, 1);
    EXPECT_FALSE(doomed.isNull());
    settle();
    EXPECT_TRUE(doomed.isNull());
}

TEST_F(FrameworkTest, TheIdleTimerDoesNotWakeARestAndRunsAgainAfterIt)
{
    int updates = 0;
    main->statusPanes()->addPane(104, 180, "initial");
    main->onUpdate(104, [&](fw::CommandUi& ui) {
        ++updates;
        ui.setText("idle text");
    });
    settle();
    app->startIdleTimer(5);
    // Its handlers never run inside a pump: a waiting loop that rests for 0.1 s is woken by
    // none of the timer's twenty ticks, only now and then by an event of the window system
    // that a loaded machine delivers late.
    QElapsedTimer rest;
    rest.start();
    int wakes = 0;
    while (rest.elapsed() < 100) {
        // The rest lasts for what is left of 0.1 s: after 40 ms, for example, it is 0.1 - 0.04 =
        // 0.06 s.
        fw::pumpOrRest(0.1 - rest.elapsed() * 1e-3);
        ++wakes;
    }
    // At most five wakes in 0.1 s, against the twenty ticks that a 5 ms timer fires in that time.
    EXPECT_LE(wakes, 5);
    EXPECT_EQ(updates, 0);
    QElapsedTimer t;
    t.start();
    while (updates == 0 && t.elapsed() < 2000)
        QCoreApplication::processEvents();
    app->stopIdleTimer();
    EXPECT_GT(updates, 0);
}
