/*
 * Runs the application object's life. The constructor makes it the object app() returns, filters
 * every event of the QApplication through it and adds framework handlers for exit and print setup.
 * run() goes through initInstance, the event loop with the idle timer, and exitInstance. The
 * filter hands key and mouse-button presses to preTranslateMessage. For a shortcut override it
 * first builds a key press, so the hook sees an accelerator's key before the shortcut fires.
 * Document commands go through the template and need both a template and a main window.
 */
#include "framework/Application.h"

#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/MdiFrame.h"
#include "framework/PageSetup.h"
#include "framework/Pump.h"
#include "framework/StandardCommands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>

namespace fw {
namespace {
Application* current = nullptr;
}

Application* app() { return current; }

Application::Application()
{
    // The latest object made wins; the destructor clears the pointer only while it still names
    // this object.
    current = this;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    onFrameworkCommand(cmd::AppExit, [this] {
        if (mainWindow_)
            mainWindow_->onClose();
    });
    onFrameworkCommand(cmd::FilePrintSetup, [this] { runPageSetup(mainWindow_); });
}

Application::~Application()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // The template and its documents go while app() still returns this object.
    template_.reset();
    if (current == this)
        current = nullptr;
}

bool Application::preTranslateMessage(QObject*, QEvent*) { return false; }

bool Application::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // Set when the hook already took this key at its ShortcutOverride; the key press that
        // follows is dropped, so the hook sees the key once.
        if (swallowNextKey_) {
            swallowNextKey_ = false;
            return true;
        }
        return preTranslateMessage(watched, event);
    case QEvent::ShortcutOverride: {
        // Accelerators fire before the key press is delivered: let the hook see the key first.
        auto* key = static_cast<QKeyEvent*>(event);
        QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers(), key->text(),
                        key->isAutoRepeat(), static_cast<ushort>(key->count()));
        if (preTranslateMessage(watched, &press)) {
            // An accepted override tells Qt the widget wants the key itself, so no shortcut fires;
            // the flag then drops the key press that follows.
            event->accept();   // no accelerator for this key
            swallowNextKey_ = true;
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        return preTranslateMessage(watched, event);
    default:
        return false;
    }
}

int Application::run()
{
    if (!initInstance()) {
        // A failed start-up never enters the event loop; the main window is deleted and
        // exitInstance still gives the exit code.
        delete mainWindow_;
        mainWindow_ = nullptr;
        return exitInstance();
    }
    startIdleTimer();
    QApplication::exec();
    stopIdleTimer();
    runPendingDestruction();
    return exitInstance();
}

void Application::setDocTemplate(std::unique_ptr<DocTemplate> docTemplate)
{
    template_ = std::move(docTemplate);
}

Document* Application::newDocument()
{
    if (!template_ || !mainWindow_)
        return nullptr;
    return template_->openNew(*mainWindow_);
}

Document* Application::openDocumentFile(const std::string& path)
{
    if (!template_ || !mainWindow_)
        return nullptr;
    return template_->openFile(*mainWindow_, path);
}

bool Application::saveAllModified()
{
    if (!template_)
        return true;
    // The loop runs over its own copy of the list. The first document that refuses stops it, and
    // later documents are not asked.
    std::vector<Document*> docs = template_->documents();
    for (Document* d : docs)
        if (!d->isClosing() && !d->saveModified())
            return false;
    return true;
}

void Application::closeAllDocuments()
{
    if (!template_)
        return;
    std::vector<Document*> docs = template_->documents();
    for (Document* d : docs)
        if (!d->isClosing())
            d->onCloseDocument();
}

bool Application::runIdle()
{
    // A running pump or a nested loop (loop level above 1, as in a modal dialog) keeps the update
    // handlers from running. With no loop at all the level is 0, so tests can call this directly.
    if (pumpDepth() > 0 || QThread::currentThread()->loopLevel() > 1)
        return false;
    if (mainWindow_)
        mainWindow_->idleUpdate();
    return true;
}

void Application::startIdleTimer(int ms)
{
    // The timer is made once; later calls only restart it with the new interval.
    if (!idleTimer_) {
        idleTimer_ = new QTimer(this);
        connect(idleTimer_, &QTimer::timeout, this, [this] { runIdle(); });
        // Its handlers never run inside a pump: a waiting loop's rest is not woken by it.
        holdDuringRests(idleTimer_);
    }
    idleTimer_->start(ms);
}

void Application::stopIdleTimer()
{
    if (idleTimer_)
        idleTimer_->stop();
}

}  // namespace fw
