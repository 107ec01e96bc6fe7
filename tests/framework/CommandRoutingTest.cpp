/*
 * Checks how the framework routes commands. Handlers are registered with onCommand on the view,
 * document, child frame, main frame and application, and executeCommand on the main frame runs the
 * first of them along that route. Update handlers set by onUpdate decide whether menu items,
 * toolbar buttons and status panes are enabled or checked, and what text they show. A command with
 * no handler anywhere is disabled. Range handlers, toolbar clicks, status panes filled on idle and
 * menu entries that an update handler adds as the menu opens are checked as well.
 */
#include "FrameworkFixture.h"

#include "framework/Menu.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"

#include <QAction>
#include <QMenu>

using namespace fwtest;

namespace {
// The route's five stops, in order.
const char* const stopNames[] = {"view", "document", "frame", "main", "app"};
}

TEST_F(FrameworkTest, TheFirstStopOnTheRouteThatHandlesACommandRunsIt)
{
    app->newDocument();
    fw::ChildFrame* frame = main->activeChild();
    ASSERT_NE(frame, nullptr);
    // The stops are listed in route order, matching stopNames, so index s means the same stop in
    // both arrays.
    fw::CommandTarget* stops[] = {frame->view(), frame->document(), frame, main, app.get()};
    std::string ran;
    // Command id = 1000 + a bit set of the stops that handle it.
    for (int set = 1; set < 32; ++set)
        for (int s = 0; s < 5; ++s)
            if (set & (1 << s))
                stops[s]->onCommand(1000 + set, [&ran, s] { ran = stopNames[s]; });
    for (int set = 1; set < 32; ++set) {
        ran.clear();
        EXPECT_TRUE(main->executeCommand(1000 + set));
        // first is the lowest set bit of set, i.e. the earliest stop that handles it. For example,
        // set 6 (binary 110) is handled by the document and the frame, and the document must run.
        int first = 0;
        while (!(set & (1 << first)))
            ++first;
        EXPECT_EQ(ran, stopNames[first]) << "handler set " << set;
    }
}

TEST_F(FrameworkTest, CommandsWithoutHandlerAreDisabledAndUpdateHandlersDecide)
{
    main->setMenus({fw::menuPopup("&View", {fw::menuItem(2001, "A"), fw::menuItem(2002, "B"),
                                            fw::menuItem(2003, "C"), fw::menuItem(2004, "D")})},
                   {});
    int ran = 0;
    main->onCommand(2002, [&] { ++ran; });
    app->onCommand(2003, [&] { ++ran; });
    app->onUpdate(2003, [](fw::CommandUi& ui) { ui.enable(false); });
    main->onCommand(2004, [&] { ++ran; });
    main->onUpdate(2004, [](fw::CommandUi& ui) { ui.check(true); ui.setText("D checked"); });

    EXPECT_FALSE(main->menuItemEnabled(2001));   // no handler anywhere
    EXPECT_TRUE(main->menuItemEnabled(2002));    // handler, no update handler
    EXPECT_FALSE(main->menuItemEnabled(2003));   // the update handler disables it
    EXPECT_TRUE(main->menuItemEnabled(2004));
    EXPECT_TRUE(main->menuItemChecked(2004));
    EXPECT_EQ(main->menuAction(2004)->text(), "D checked");

    // executeCommand returns false both for a command with no handler (2001) and for one its
    // update handler disables (2003). Only 2002 runs, so ran ends at 1.
    EXPECT_FALSE(main->executeCommand(2001));
    EXPECT_TRUE(main->executeCommand(2002));
    EXPECT_FALSE(main->executeCommand(2003));   // disabled: refused
    EXPECT_EQ(ran, 1);
}

TEST_F(FrameworkTest, AnUpdateHandlerEarlierOnTheRouteWinsAndTheProgramsHandlersComeBeforeTheFrameworks)
{
    app->newDocument();
    // The update handler on the document disables 3001 even though the only command handler for it
    // sits on the application.
    main->activeDocument()->onUpdate(3001, [](fw::CommandUi& ui) { ui.enable(false); });
    app->onCommand(3001, [] {});
    EXPECT_FALSE(main->commandState(3001).enabled());
    // File Close: the framework's handler on the document, replaced by the program's own.
    bool own = false;
    // The program's own handler on the document takes the place of the framework's Close. Since
    // only it runs, one child frame remains open.
    main->activeDocument()->onCommand(57602, [&] { own = true; });
    EXPECT_TRUE(main->executeCommand(57602));
    EXPECT_TRUE(own);
    EXPECT_EQ(main->childFrames().size(), 1u);
}

TEST_F(FrameworkTest, RangeHandlersReceiveTheirId)
{
    std::vector<int> ids;
    // The range includes both ends: 10101 and 10126 are handled and 10127 is not. Each call passes
    // the id that was actually run.
    main->onCommandRange(10101, 10126, [&](fw::CommandId id) { ids.push_back(id); });
    EXPECT_TRUE(main->executeCommand(10101));
    EXPECT_TRUE(main->executeCommand(10126));
    EXPECT_FALSE(main->executeCommand(10127));
    EXPECT_EQ(ids, (std::vector<int>{10101, 10126}));
}

TEST_F(FrameworkTest, AToolbarClickRunsTheCommandWithoutTogglingTheButton)
{
    fw::ToolBar* bar = main->toolBar();
    bar->addButton(32773, "Acquire");
    int runs = 0;
    main->onCommand(32773, [&] { ++runs; });
    // A click runs the command but leaves the checked state as it was set, both on and off. A
    // click on a disabled button returns false and does not run.
    bar->setButtonChecked(32773, true);
    EXPECT_TRUE(bar->click(32773));
    EXPECT_TRUE(bar->isButtonChecked(32773));
    bar->setButtonChecked(32773, false);
    EXPECT_TRUE(bar->click(32773));
    EXPECT_FALSE(bar->isButtonChecked(32773));
    EXPECT_EQ(runs, 2);
    bar->setButtonEnabled(32773, false);
    EXPECT_FALSE(bar->click(32773));
    EXPECT_EQ(runs, 2);
}

TEST_F(FrameworkTest, MenuItemsAndToolbarButtonsAreSeparateActions)
{
    main->setMenus({fw::menuPopup("&Image", {fw::menuItem(32771, "&Focus")})}, {});
    main->toolBar()->addButton(32771, "Focus");
    main->onCommand(32771, [] {});
    main->toolBar()->setButtonEnabled(32771, false);
    // The menu item and the toolbar button are separate QAction objects, so disabling the button
    // leaves the menu item enabled.
    EXPECT_NE(main->menuAction(32771), main->toolBar()->buttonAction(32771));
    EXPECT_TRUE(main->menuItemEnabled(32771));
    EXPECT_FALSE(main->toolBar()->isButtonEnabled(32771));
}

TEST_F(FrameworkTest, StatusPanesHoldTextAndShowNoneWhileDisabled)
{
    fw::StatusBar* bar = main->statusPanes();
    // Pane 104 is 180 wide and starts with text; pane 103 is 320 wide and starts empty.
    bar->addPane(104, 180, "Max Intensity: 00000   Magnification: 000%");
    bar->addPane(103, 320);
    EXPECT_EQ(bar->pane(104)->width(), 180);
    EXPECT_EQ(bar->pane(103)->width(), 320);
    EXPECT_EQ(bar->paneShownText(104), "Max Intensity: 00000   Magnification: 000%");
    // A disabled pane shows no text, but it keeps the text it holds and shows it again once it is
    // enabled.
    bar->setPaneEnabled(104, false);
    EXPECT_EQ(bar->paneShownText(104), "");
    EXPECT_EQ(bar->paneText(104), "Max Intensity: 00000   Magnification: 000%");
    bar->setPaneEnabled(104, true);
    EXPECT_EQ(bar->paneShownText(104), "Max Intensity: 00000   Magnification: 000%");
    // The idle update: a pane without handler is disabled; a handler sets enable and text.
    main->onUpdate(103, [](fw::CommandUi& ui) { ui.enable(true); ui.setText("X: 1,  Y: 2,  Intensity: 3"); });
    // In the idle pass, pane 104 has no update handler and so becomes disabled, while the handler
    // for 103 enables it and sets its text.
    EXPECT_TRUE(app->runIdle());
    EXPECT_FALSE(bar->paneEnabled(104));
    EXPECT_EQ(bar->paneShownText(103), "X: 1,  Y: 2,  Intensity: 3");
}

TEST_F(FrameworkTest, ItemsAnUpdateHandlerAddsAsTheMenuOpensGetTheirOwnUpdate)
{
    main->setMenus({fw::menuPopup("&File", {fw::menuItem(4001, "List"), fw::menuItem(4009, "Exit")})},
                   {});
    // The QMenu is taken as the parent of the item's QAction, since that is where aboutToShow is
    // emitted.
    QMenu* menu = qobject_cast<QMenu*>(main->menuAction(4001)->parent());
    ASSERT_NE(menu, nullptr);
    bool offered = true;
    // The first item stands for a list whose other entries its update handler puts in, as the
    // recent images do; every entry follows one rule.
    main->onUpdate(4001, [&](fw::CommandUi& ui) {
        // The handler first removes the 4002 and 4003 entries it added on an earlier opening, then
        // adds them again before Exit. Opening the menu again therefore never duplicates them, as
        // the count of 4 shows.
        for (QAction* a : ui.menu->actions())
            if (fw::actionCommand(a) == 4002 || fw::actionCommand(a) == 4003) {
                ui.menu->removeAction(a);
                a->deleteLater();
            }
        for (int id : {4002, 4003})
            fw::addMenuCommand(ui.menu, id, "Entry", *main, main->menuAction(4009));
        ui.enable(offered);
    });
    for (int id : {4001, 4002, 4003}) {
        main->onCommand(id, [] {});
        if (id != 4001)
            main->onUpdate(id, [&](fw::CommandUi& ui) { ui.enable(offered); });
    }
    for (bool state : {false, true, false}) {
        offered = state;
        // Emitting aboutToShow runs the update handlers. The entries added during this pass must
        // also get their own update, so all three items follow offered through false, true and
        // false.
        emit menu->aboutToShow();
        for (int id : {4001, 4002, 4003}) {
            QAction* item = fw::findMenuCommand(menu, id);
            ASSERT_NE(item, nullptr) << id;
            EXPECT_EQ(item->isEnabled(), state) << id;
        }
        EXPECT_EQ(menu->actions().size(), 4);
    }
}
