/*
 * Each guard raises a shared count and, only under a GUI application, pushes the override wait
 * cursor, popping it again when destroyed.
 */
#include "framework/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace fw {
namespace {
int guards = 0;
}

WaitCursor::WaitCursor()
{
    ++guards;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    --guards;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}

int WaitCursor::depth() { return guards; }

}  // namespace fw
