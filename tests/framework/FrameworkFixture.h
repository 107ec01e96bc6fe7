/*
 * Shared fixture for the document framework tests. LoggingDocument, LoggingFrame and LoggingView
 * each write to journal() at the points the tests check: construction, the frame's size hook,
 * activation and the view's initial update. FrameworkTest builds an application with a 1000 by 800
 * MDI main window and a template named "Image" binding the three classes. It tears them down by
 * closing documents and letting queued events run before deleting the window and then the
 * application.
 */
#pragma once
// Small document/view classes and a fixture with an application object and a shown main window.
#include "framework/Application.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/MdiFrame.h"
#include "framework/Pump.h"
#include "framework/View.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

namespace fwtest {

// Everything the classes below do, in order.
inline std::vector<std::string>& journal()
{
    // A function-local static, so one journal lives for the whole test program; SetUp clears it
    // before each test.
    static std::vector<std::string> j;
    return j;
}

struct LoggingDocument : fw::Document {
    LoggingDocument()
    {
        fw::pumpAll();   // a constructor may pump, like an acquisition does
        journal().push_back("document");
    }
    bool onNewDocument() override { return acceptNew; }
    bool onOpenDocument(const std::string& path) override
    {
        journal().push_back("open " + path);
        // Any path containing "bad" fails to open.
        return path.find("bad") == std::string::npos;
    }
    bool saveModified() override { return allowClose; }
    // Inline statics keep their values from one test to the next, so SetUp resets both to true.
    static inline bool acceptNew = true;
    static inline bool allowClose = true;
};

struct LoggingFrame : fw::ChildFrame {
    QSize initialSize(const QSize& client) override
    {
        // Records whether the document and view already exist when the size is asked for; the
        // creation test expects the document known and the view absent.
        journal().push_back(std::string("frame size, document ") + (document() ? "known" : "missing")
                            + ", view " + (view() ? "present" : "absent"));
        return QSize(client.width() / 2, client.height() / 2);
    }
    void activateFrame(bool firstTime) override
    {
        // The base activation runs first, so the entry records whether that call left this frame
        // as the active child.
        fw::ChildFrame::activateFrame(firstTime);
        bool active = mainFrame()->activeChild() == this;
        journal().push_back(std::string("activate") + (firstTime ? " first" : " again")
                            + (active ? " active" : " inactive"));
    }
};

struct LoggingView : fw::View {
    LoggingView() { journal().push_back("view"); }
    void onInitialUpdate() override
    {
        journal().push_back(std::string("initial update") + (document() ? " with document" : ""));
    }
};

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        journal().clear();
        LoggingDocument::acceptNew = true;
        LoggingDocument::allowClose = true;
        app = std::make_unique<fw::Application>();
        // A raw owning pointer: TearDown deletes it after the documents are closed.
        main = new fw::MdiFrame;
        main->resize(1000, 800);
        app->setMainWindow(main);
        app->setDocTemplate(fw::DocTemplate::make<LoggingDocument, LoggingFrame, LoggingView>("Image"));
        main->show();
    }
    void TearDown() override
    {
        // Closing the documents and settling before deleting main lets the events those closes
        // queue run while the window and application still exist; the second settle handles what
        // destroying the application leaves.
        app->closeAllDocuments();
        settle();
        delete main;
        app.reset();
        settle();
    }
    // Lets the event loop run at depth 0, as the program's own loop would.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<fw::Application> app;
    fw::MdiFrame* main = nullptr;
};

}  // namespace fwtest
