#pragma once
// The application object: start-up and shut-down, the message pre-translation hook, the main
// window, the document template, the idle update and the command route's last stop.
// It stands beside the QApplication, which the program's main creates first.
#include "framework/Command.h"

#include <QObject>
#include <memory>
#include <string>

class QEvent;
class QTimer;

namespace fw {

class DocTemplate;
class Document;
class MdiFrame;

class Application : public QObject, public CommandTarget {
    Q_OBJECT
public:
    Application();
    ~Application() override;

    // Start-up: false ends the program at once (exitInstance still runs).
    virtual bool initInstance() { return true; }
    // Shut-down; returns the exit code.
    virtual int exitInstance() { return 0; }
    // Sees every key press and mouse-button press first (also a key that is an accelerator);
    // true swallows the event.
    virtual bool preTranslateMessage(QObject* target, QEvent* event);

    // initInstance, the event loop, exitInstance. Returns the exit code.
    int run();

    MdiFrame* mainWindow() const { return mainWindow_; }
    void setMainWindow(MdiFrame* frame) { mainWindow_ = frame; }

    void setDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    DocTemplate* docTemplate() const { return template_.get(); }

    // The framework's new-document command: document, child frame, view, first activation.
    // Returns the new document, or null when it could not be made.
    Document* newDocument();
    // Opens a file through the template; null when the document refused it.
    Document* openDocumentFile(const std::string& path);
    // Asks every modified document to save; false when one refused (Cancel).
    bool saveAllModified();
    // Closes every document (no questions).
    void closeAllDocuments();

    // Idle processing: the update handlers of the toolbar and status panes run only at the
    // top-level event loop (or with no loop at all, in tests) and never while a pump runs.
    // Returns whether they ran.
    bool runIdle();
    // Starts or stops the idle timer (interval in ms; started by run()).
    void startIdleTimer(int ms = 50);
    void stopIdleTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MdiFrame* mainWindow_ = nullptr;
    std::unique_ptr<DocTemplate> template_;
    QTimer* idleTimer_ = nullptr;
    bool swallowNextKey_ = false;
};

// The current application object, null before one is made.
Application* app();

}  // namespace fw
