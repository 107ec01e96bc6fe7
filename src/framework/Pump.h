#pragma once
// Dispatching waiting events from inside long operations. The depth counts the pumps that are
// running on the stack; windows, views, frames and documents are destroyed only at depth 0
// (but for a tool window that lives within one call: ToolWindow::destroyWindowNow).
class QObject;
class QTimer;

namespace fw {

// Dispatches the events waiting now, without waiting for more; returns whether any was
// dispatched.
bool pumpOne();
// Dispatches every waiting event, until none is left.
void pumpAll();
// Dispatches the events waiting now; when none was waiting, rests until an event arrives or
// `seconds` have passed, and dispatches what arrived. Returns whether any event was dispatched
// (the wake-up at the end of the rest is none). A rest too short for the event loop's timers
// sleeps without waking for events.
bool pumpOrRest(double seconds);
// Number of pumps running on the stack.
int pumpDepth();
// A timer whose work never runs inside a pump (the idle timer): it is stopped for each rest and
// started again after it, so that it does not wake the rest. Null forgets it.
void holdDuringRests(QTimer* timer);

// Deletes `object` later, from the event loop, once no pump is running (never inside a pump,
// never on the caller's stack). Asking twice, or after its parent deleted it, is harmless.
void destroyLater(QObject* object);
// Runs the waiting deletions now; does nothing while a pump runs. Returns how many ran.
int runPendingDestruction();
// Number of objects waiting for destruction.
int pendingDestructionCount();

}  // namespace fw
