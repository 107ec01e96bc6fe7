/*
 * One QTimer per id, made on the first start and reused on later starts. Its timeout calls onTick_
 * with the id, so a restart can change the mode and interval without adding another connection.
 */
#include "framework/Timers.h"

#include <QTimer>

namespace fw {

TimerSet::TimerSet(std::function<void(int)> onTick) : onTick_(std::move(onTick)) {}

TimerSet::~TimerSet() = default;

void TimerSet::start(int id, int ms, bool repeat)
{
    auto& timer = timers_[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        // The timer itself is the connection's context, so the connection goes when the map
        // destroys the timer.
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, id] {
            if (onTick_)
                onTick_(id);
        });
    }
    timer->setSingleShot(!repeat);
    timer->start(ms);
}

bool TimerSet::stop(int id)
{
    auto it = timers_.find(id);
    // Unknown ids and timers already stopped, such as a single-shot one that fired, give false.
    if (it == timers_.end() || !it->second->isActive())
        return false;
    it->second->stop();
    return true;
}

bool TimerSet::isRunning(int id) const
{
    auto it = timers_.find(id);
    return it != timers_.end() && it->second->isActive();
}

int TimerSet::interval(int id) const
{
    auto it = timers_.find(id);
    // A stopped timer still reports its last interval.
    return it == timers_.end() ? -1 : it->second->interval();
}

}  // namespace fw
