#include "framework/Pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include <vector>

namespace fw {
namespace {
int depth = 0;
bool flushPosted = false;

std::vector<QPointer<QObject>>& pending()
{
    static std::vector<QPointer<QObject>> list;
    return list;
}

void postFlush()
{
    if (flushPosted || pending().empty() || !QCoreApplication::instance())
        return;
    flushPosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            flushPosted = false;
            runPendingDestruction();
        },
        Qt::QueuedConnection);
}

struct DepthGuard {
    DepthGuard() { ++depth; }
    ~DepthGuard()
    {
        if (--depth == 0)
            postFlush();
    }
};
}  // namespace

bool pumpOne()
{
    DepthGuard guard;
    auto* dispatcher = QCoreApplication::instance()
                           ? QCoreApplication::instance()->eventDispatcher() : nullptr;
    return dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
}

void pumpAll()
{
    DepthGuard guard;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int pumpDepth() { return depth; }

void destroyLater(QObject* object)
{
    if (!object)
        return;
    for (const auto& p : pending())
        if (p == object)
            return;
    pending().emplace_back(object);
    if (depth == 0)
        postFlush();
}

int runPendingDestruction()
{
    if (depth > 0)
        return 0;
    int count = 0;
    // Destructors may ask for more deletions; take the list in rounds.
    while (!pending().empty()) {
        std::vector<QPointer<QObject>> due;
        due.swap(pending());
        for (auto& p : due) {
            if (p) {
                delete p.data();
                ++count;
            }
        }
    }
    return count;
}

int pendingDestructionCount()
{
    int n = 0;
    for (const auto& p : pending())
        n += p ? 1 : 0;
    return n;
}

}  // namespace fw
