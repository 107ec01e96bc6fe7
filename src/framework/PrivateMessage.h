#pragma once
// Private window messages: posted to a target object and handled from the event loop (tests
// deliver them with QCoreApplication::sendPostedEvents). A target keeps handlers by message
// id; every handler registered for an id runs, in registration order.
#include <functional>

class QObject;

namespace fw {

using MessageHandler = std::function<long(unsigned long wParam, long lParam)>;

// Registers `handler` for message `msg` on `target`; it lives as long as the target.
void onPrivateMessage(QObject* target, int msg, MessageHandler handler);
// Posts message `msg` to `target`; a target that has gone by then receives nothing.
void postPrivateMessage(QObject* target, int msg, unsigned long wParam, long lParam);

}  // namespace fw
