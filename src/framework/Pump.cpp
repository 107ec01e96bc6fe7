#include "framework/Pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <thread>
#include <vector>

namespace fw {
namespace {
int depth = 0;
bool flushPosted = false;
// Set when the flush was dispatched by a pump, which may not delete anything.
bool flushMetByPump = false;

std::vector<QPointer<QObject>>& pending()
{
    static std::vector<QPointer<QObject>> list;
    return list;
}

const QEvent::Type kFlushEvent = QEvent::Type(QEvent::registerEventType());

// Receives the posted flush. A pump that meets it cannot delete anything, and the flush is
// posted again when the pump returns; such a pump does not count as having dispatched a
// message, or a loop of single-message pumps would never find the queue empty and never rest.
class Flusher : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != kFlushEvent)
            return QObject::event(e);
        flushPosted = false;
        if (depth > 0)
            flushMetByPump = true;
        else
            runPendingDestruction();
        return true;
    }
};

Flusher* flusher()
{
    static QPointer<Flusher> object;
    if (!object && QCoreApplication::instance()) {
        object = new Flusher;
        object->setParent(QCoreApplication::instance());
    }
    return object.data();
}

void postFlush()
{
    if (flushPosted || pending().empty() || !QCoreApplication::instance())
        return;
    if (Flusher* f = flusher()) {
        flushPosted = true;
        QCoreApplication::postEvent(f, new QEvent(kFlushEvent));
    }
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

namespace {
QAbstractEventDispatcher* eventDispatcher()
{
    return QCoreApplication::instance() ? QCoreApplication::instance()->eventDispatcher()
                                        : nullptr;
}

QPointer<QTimer>& heldTimer()
{
    static QPointer<QTimer> timer;
    return timer;
}

// Stops the held timer for the time of a rest, when it runs.
class RestHold {
public:
    RestHold() : timer_(heldTimer())
    {
        if (timer_ && timer_->isActive())
            timer_->stop();
        else
            timer_ = nullptr;
    }
    ~RestHold()
    {
        if (timer_)
            timer_->start();
    }
    RestHold(const RestHold&) = delete;
    RestHold& operator=(const RestHold&) = delete;

private:
    QPointer<QTimer> timer_;
};

// One pass over what waits; false when nothing was dispatched but the deferred destruction.
bool dispatchWaiting(QAbstractEventDispatcher* dispatcher,
                     QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents)
{
    flushMetByPump = false;
    const bool dispatched = dispatcher->processEvents(flags);
    return dispatched && !flushMetByPump;
}
}  // namespace

bool pumpOne()
{
    DepthGuard guard;
    auto* dispatcher = eventDispatcher();
    return dispatcher && dispatchWaiting(dispatcher);
}

bool pumpOrRest(double seconds)
{
    DepthGuard guard;
    auto* dispatcher = eventDispatcher();
    if (!dispatcher)
        return false;
    if (dispatchWaiting(dispatcher))
        return true;
    if (!(seconds > 0.0))
        return false;
    // The event loop's timers count whole milliseconds: a shorter rest is a plain sleep.
    constexpr double kShortestTimedRest = 2e-3;
    if (seconds < kShortestTimedRest) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(int64_t(seconds * 1e9)));
        return false;
    }
    // Whole milliseconds, rounded up: a rest that ended early would be followed by a sleep for
    // the rest of the millisecond. Far beyond any wait; keeps the conversion defined.
    const double ms = std::ceil(std::min(seconds * 1e3, 3600e3));
    RestHold hold;
    bool woken = false;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, [&woken] { woken = true; });
    wake.start(std::chrono::milliseconds(int64_t(ms)));
    const bool dispatched =
        dispatchWaiting(dispatcher, QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return dispatched && !woken;
}

void pumpAll()
{
    DepthGuard guard;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int pumpDepth() { return depth; }

void holdDuringRests(QTimer* timer) { heldTimer() = timer; }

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
