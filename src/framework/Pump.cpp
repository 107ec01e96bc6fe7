#include "framework/Pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QAbstractEventDispatcher>

namespace fw {
namespace {
int depth = 0;
struct DepthGuard {
    DepthGuard() { ++depth; }
    ~DepthGuard() { --depth; }
};
}  // namespace

bool pumpOne()
{
    DepthGuard guard;
    if (!QCoreApplication::instance())
        return false;
    return QCoreApplication::instance()->eventDispatcher()
        && QCoreApplication::instance()->eventDispatcher()->processEvents(QEventLoop::AllEvents);
}

void pumpAll()
{
    DepthGuard guard;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int pumpDepth() { return depth; }

}  // namespace fw
