/*
 * Tests the document template path of the application: creating and opening documents, their
 * frames and views, titles, menus and closing. Each test runs in FrameworkTest, whose logging
 * document, frame and view classes append to a shared journal, so the tests compare the order of
 * construction and activation calls as well as the frames and documents that result. The
 * LoggingDocument switches acceptNew and allowClose let a test make a document refuse creation or
 * closing.
 */
#include "FrameworkFixture.h"

#include <QPointer>

using namespace fwtest;

TEST_F(FrameworkTest, NewDocumentRunsDocumentFrameViewThenFirstActivationAndReturnsTheDocument)
{
    fw::Document* doc = app->newDocument();
    ASSERT_NE(doc, nullptr);
    // The frame is sized after the document exists but before the view is built; the view's
    // initial update and the first activation follow.
    EXPECT_EQ(journal(), (std::vector<std::string>{"document", "frame size, document known, view absent",
                                                  "view", "initial update with document",
                                                  "activate first active"}));
    ASSERT_EQ(main->childFrames().size(), 1u);
    fw::ChildFrame* frame = main->childFrames().front();
    EXPECT_EQ(frame->document(), doc);
    EXPECT_EQ(main->activeChild(), frame);
    EXPECT_EQ(main->activeDocument(), doc);
    ASSERT_EQ(doc->views().size(), 1u);
    EXPECT_EQ(doc->views().front(), frame->view());
    // Sized by the frame's hook from the room of the MDI workspace.
    const QSize workspace = main->workspaceSize();
    // LoggingFrame::initialSize halves each workspace dimension, and that is the size the frame
    // ends up with.
    EXPECT_EQ(frame->size(), QSize(workspace.width() / 2, workspace.height() / 2));
}

TEST_F(FrameworkTest, DefaultTitlesCountUpAndARefusedDocumentLeavesNoWindowAndNoNumber)
{
    fw::Document* first = app->newDocument();
    LoggingDocument::acceptNew = false;
    // onNewDocument returning false makes newDocument return null.
    EXPECT_EQ(app->newDocument(), nullptr);
    LoggingDocument::acceptNew = true;
    fw::Document* second = app->newDocument();
    ASSERT_TRUE(first && second);
    // Titles are the template name "Image" plus a counter; the refused document used no number, so
    // the second success is Image2, not Image3.
    EXPECT_EQ(first->title(), "Image1");
    EXPECT_EQ(second->title(), "Image2");
    EXPECT_EQ(main->childFrames().size(), 2u);
    EXPECT_EQ(app->docTemplate()->documents().size(), 2u);
    EXPECT_EQ(main->childFrames().back()->windowTitle(), "Image2");
}

TEST_F(FrameworkTest, OpeningAFileSetsPathAndTitleAndReopeningActivatesTheSameDocument)
{
    fw::Document* doc = app->openDocumentFile("/data/images/star.img");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->pathName(), "/data/images/star.img");
    EXPECT_EQ(doc->title(), "star.img");
    EXPECT_FALSE(doc->isModified());
    journal().clear();
    // Opening the same path again returns the existing document and only reactivates its frame:
    // the journal holds no document, view or open entry.
    EXPECT_EQ(app->openDocumentFile("/data/images/star.img"), doc);
    EXPECT_EQ(journal(), (std::vector<std::string>{"activate again active"}));
    // A path containing "bad" makes LoggingDocument::onOpenDocument fail, and no extra frame is
    // left behind.
    EXPECT_EQ(app->openDocumentFile("/data/bad.img"), nullptr);
    EXPECT_EQ(main->childFrames().size(), 1u);
}

TEST_F(FrameworkTest, MenuSetFollowsWhetherImageWindowsAreOpen)
{
    // The first menu set applies with no image window open and the second while one is; 57602
    // exists only in the second.
    main->setMenus({fw::menuPopup("&File", {fw::menuItem(57601, "&Open...\tCtrl+O")})},
                   {fw::menuPopup("&File", {fw::menuItem(57601, "&Open...\tCtrl+O"),
                                            fw::menuItem(57602, "&Close")})});
    EXPECT_FALSE(main->showsWindowMenus());
    EXPECT_EQ(main->menuAction(57602), nullptr);
    fw::Document* doc = app->newDocument();
    EXPECT_TRUE(main->showsWindowMenus());
    ASSERT_NE(main->menuAction(57602), nullptr);
    EXPECT_EQ(main->menuAction(57601)->text(), "&Open...\tCtrl+O");
    // File Close is the document's own framework command: enabled, and it closes the window.
    EXPECT_TRUE(main->menuItemEnabled(57602));
    QPointer<fw::Document> watch(doc);
    EXPECT_TRUE(main->executeCommand(57602));
    EXPECT_FALSE(main->showsWindowMenus());
    // The document is gone only after the event loop has run.
    settle();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(FrameworkTest, ADocumentThatRefusesKeepsItsWindowAndTheMainWindowOpen)
{
    app->newDocument();
    LoggingDocument::allowClose = false;
    // saveModified returning false vetoes both the child frame's close and the main window's
    // close.
    main->childFrames().front()->close();
    EXPECT_EQ(main->childFrames().size(), 1u);
    EXPECT_FALSE(main->closeWindow());
    EXPECT_TRUE(main->isVisible());
    LoggingDocument::allowClose = true;
    EXPECT_TRUE(main->closeWindow());
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(main->childFrames().empty());
}
