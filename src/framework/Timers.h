#pragma once
// Timers by id, as a window keeps them: each id runs once or repeatedly until stopped; every
// tick calls the owner's handler with the id.
#include <QObject>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace fw {

class TimerSet {
public:
    explicit TimerSet(std::function<void(int id)> onTick);
    ~TimerSet();
    // Starts (or restarts) timer `id` with an interval of `ms` milliseconds.
    void start(int id, int ms, bool repeat = true);
    // Stops timer `id`; false when it was not running.
    bool stop(int id);
    bool isRunning(int id) const;
    int interval(int id) const;   // -1 when the id is unknown

private:
    std::function<void(int)> onTick_;
    std::map<int, std::unique_ptr<QTimer>> timers_;
};

}  // namespace fw
